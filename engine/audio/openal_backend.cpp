// OpenAL Soft behind OpenALBackend. Sources are made source-relative at the
// listener so mono and stereo sounds alike play centred and unattenuated; the
// game has no positional sound. AL_MAX_GAIN is lifted so that sounds played
// above 0 dB (the shockwaves) are louder rather than clamped.
#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"

namespace engine {
namespace {

ALCdevice* as_device(void* p) {
  return static_cast<ALCdevice*>(p);
}
ALCcontext* as_context(void* p) {
  return static_cast<ALCcontext*>(p);
}

// "the default audio device" or "audio device 'name'", for error lines.
std::string device_label(const std::string& device_name) {
  return device_name.empty() ? "the default audio device" : "audio device '" + device_name + "'";
}

// True when the machine has an ALSA playback device (a /dev/snd/pcmC*D*p node).
bool has_alsa_playback_device() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string node = entry.path().filename().string();
    if (node.starts_with("pcmC") && node.ends_with("p"))
      return true;
  }
  return false;
}

// OpenAL Soft reads its settings once, at its first call. Its own log and,
// on a machine without sound hardware, the ALSA library (directly or behind
// sndio and PortAudio) print a screenful of probing errors straight to the
// terminal; the failure is reported once by the caller instead. A player's
// own settings (ALSOFT_LOGLEVEL, ALSOFT_DRIVERS, a chosen ALSOFT_CONF) win.
void quiet_the_probe() {
  static const bool done = [] {
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (!std::getenv("ALSOFT_DRIVERS") && !std::getenv("ALSOFT_CONF") && !has_alsa_playback_device())
      ::setenv("ALSOFT_DRIVERS", "-alsa,-sndio,-port,", 0);
    return true;
  }();
  (void)done;
}

}  // namespace

Result<std::unique_ptr<OpenALBackend>> OpenALBackend::open(const std::string& device_name) {
  quiet_the_probe();
  ALCdevice* device = alcOpenDevice(device_name.empty() ? nullptr : device_name.c_str());
  if (!device)
    return fail(device_name.empty() ? "no default audio device"
                                    : "no audio device named '" + device_name + "'");
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context)
      alcDestroyContext(context);
    alcCloseDevice(device);
    return fail("cannot create an OpenAL context on " + device_label(device_name));
  }
  std::unique_ptr<OpenALBackend> backend(new OpenALBackend());
  backend->device_ = device;
  backend->context_ = context;
  return backend;
}

OpenALBackend::~OpenALBackend() {
  assert(source_streams_.empty() && "every source is deleted before the device closes");
  for (auto& [stream, buffer] : buffers_)
    alDeleteBuffers(1, &buffer.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(as_context(context_));
  alcCloseDevice(as_device(device_));
}

void OpenALBackend::set_listener_gain(double gain) {
  alListenerf(AL_GAIN, static_cast<ALfloat>(gain));
}

double OpenALBackend::listener_gain() const {
  ALfloat gain = 0;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

unsigned OpenALBackend::create_source() {
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    log_error("audio", "no source left for a sound player");
    return 0;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0);
  alSourcef(source, AL_MAX_GAIN, 1000.0f);
  return source;
}

void OpenALBackend::delete_source(unsigned source) {
  if (source == 0)
    return;
  alSourceStop(source);
  release_buffer(source);
  ALuint id = source;
  alDeleteSources(1, &id);
}

void OpenALBackend::release_buffer(unsigned source) {
  auto it = source_streams_.find(source);
  if (it == source_streams_.end())
    return;
  alSourcei(source, AL_BUFFER, 0);
  auto buffer = buffers_.find(it->second);
  if (buffer != buffers_.end() && --buffer->second.users == 0) {
    alDeleteBuffers(1, &buffer->second.id);
    buffers_.erase(buffer);
  }
  source_streams_.erase(it);
}

void OpenALBackend::set_source_stream(unsigned source, const std::shared_ptr<const AudioStream>& stream) {
  if (source == 0)
    return;
  alSourceStop(source);
  release_buffer(source);
  if (!stream)
    return;

  auto it = buffers_.find(stream.get());
  if (it == buffers_.end()) {
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    const auto& samples = stream->samples();
    alBufferData(id, stream->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), stream->sample_rate());
    if (alGetError() != AL_NO_ERROR) {
      log_error("audio", "cannot upload a sound to the device");
      alDeleteBuffers(1, &id);
      return;
    }
    it = buffers_.emplace(stream.get(), Buffer{id, 0}).first;
  }
  ++it->second.users;
  source_streams_[source] = stream.get();
  alSourcei(source, AL_BUFFER, static_cast<ALint>(it->second.id));
  alSourcei(source, AL_LOOPING, stream->loop ? AL_TRUE : AL_FALSE);
}

void OpenALBackend::set_source_gain(unsigned source, double gain) {
  if (source != 0)
    alSourcef(source, AL_GAIN, static_cast<ALfloat>(gain));
}

double OpenALBackend::source_gain(unsigned source) const {
  ALfloat gain = 0;
  if (source != 0)
    alGetSourcef(source, AL_GAIN, &gain);
  return gain;
}

void OpenALBackend::start(unsigned source, std::int64_t frame) {
  if (source == 0 || !source_streams_.count(source))
    return;
  alSourceStop(source);
  // On a stopped source the offset waits for the next play.
  alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
  alSourcePlay(source);
}

void OpenALBackend::resume(unsigned source) {
  if (source != 0 && state(source) == SourceState::Paused)
    alSourcePlay(source);
}

void OpenALBackend::pause(unsigned source) {
  if (source != 0)
    alSourcePause(source);
}

void OpenALBackend::stop(unsigned source) {
  if (source != 0)
    alSourceStop(source);
}

OpenALBackend::SourceState OpenALBackend::state(unsigned source) const {
  if (source == 0)
    return SourceState::Stopped;
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING)
    return SourceState::Playing;
  if (state == AL_PAUSED)
    return SourceState::Paused;
  return SourceState::Stopped;
}

std::int64_t OpenALBackend::frame_offset(unsigned source) const {
  ALint offset = 0;
  if (source != 0)
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
  return offset;
}

}  // namespace engine
