// AudioServer: buses, the device switch and the voices' playback logic. The
// logical state of every voice lives here whatever the device, so switching
// devices (or running with none) never changes what the game observes; the
// OpenAL backend only renders it.
#include "engine/audio/audio_server.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kMaster = "Master";

double total_frames(const AudioStream& s) {
  return static_cast<double>(s.frame_count());
}

}  // namespace

AudioServer& AudioServer::get() {
  // Kept in the engine context, made on first use; a context reset ends it.
  std::unique_ptr<ContextService>& slot = engine_context().audio;
  if (!slot)
    slot.reset(new AudioServer());
  return static_cast<AudioServer&>(*slot);
}

// Master is created first and so has index 0, which the gain code relies on: bus 0 is the
// listener's volume.
AudioServer::AudioServer() {
  buses_.push_back(Bus{std::string(kMaster), 0.0});
}

AudioServer::~AudioServer() {
  close();
}

// Every 20 dB is a factor of ten: 0 gives 1, -20 gives 0.1 and 20 gives 10.
double AudioServer::db_to_linear(double db) {
  return std::pow(10.0, db / 20.0);
}

// At or below the mute level the gain is exactly 0, not merely a very small factor.
double AudioServer::bus_gain(double db) {
  return db <= kMutedBusDb ? 0.0 : db_to_linear(db);
}

// ---- device

bool AudioServer::open(Device device, const std::string& device_name) {
  if (device == Device::Null) {
    close();
    return true;
  }
  // A device already open is kept, and device_name is then not looked at.
  if (al_)
    return true;
  Result<std::unique_ptr<OpenALBackend>> opened = OpenALBackend::open(device_name);
  if (!opened) {
    log_warning("audio", opened.error().message(), "; the game plays without sound");
    device_ = Device::Null;
    return false;
  }
  al_ = std::move(opened).value();
  device_ = Device::OpenAL;
  al_->set_listener_gain(bus_gain(buses_[0].volume_db));
  // Voices made before the device opened have no source yet. The active ones start from the frame
  // they had reached; a paused one gets its source now and starts when voice_set_paused lets it
  // go.
  for (auto& [id, v] : voices_) {
    attach_source(v);
    if (v.active && !v.paused)
      start_source(v);
  }
  return true;
}

void AudioServer::close() {
  if (!al_)
    return;
  for (auto& [id, v] : voices_) {
    // Keep the position the device reached so the null device carries on from there.
    if (v.active && !v.paused && v.stream)
      v.frames = device_frames(v);
    // The source goes only after its position was read above, and before al_ itself, which has to
    // do the deleting.
    al_->delete_source(v.source);
    v.source = 0;
  }
  al_.reset();
  device_ = Device::Null;
}

void AudioServer::attach_source(Voice& v) {
  v.source = al_->create_source();
  al_->set_source_stream(v.source, v.stream);
  al_->set_source_gain(v.source, voice_gain(v));
}

// Needs an open device and an active, unpaused voice with a stream. A paused source is not Playing
// either and would wrongly count as finished, so callers use v.frames for paused voices.
double AudioServer::device_frames(const Voice& v) const {
  // A source that ran out since the last update is at its end, not at 0.
  if (al_->state(v.source) != OpenALBackend::SourceState::Playing)
    return total_frames(*v.stream);
  return static_cast<double>(al_->frame_offset(v.source));
}

void AudioServer::start_source(Voice& v) {
  // Past the end there is nothing to play: the next update reports the end.
  if (!al_ || !v.stream || v.frames >= total_frames(*v.stream))
    return;
  al_->start(v.source, static_cast<std::int64_t>(v.frames));
}

// ---- buses

int AudioServer::get_bus_index(std::string_view name) const {
  for (std::size_t i = 0; i < buses_.size(); ++i) {
    if (buses_[i].name == name)
      return static_cast<int>(i);
  }
  return -1;
}

int AudioServer::add_bus(std::string name) {
  const int existing = get_bus_index(name);
  if (existing >= 0)
    return existing;
  buses_.push_back(Bus{std::move(name), 0.0});
  return static_cast<int>(buses_.size()) - 1;
}

void AudioServer::set_bus_volume_db(int bus, double db) {
  if (bus < 0 || bus >= bus_count()) {
    log_warning("audio", "no bus with index ", std::to_string(bus));
    return;
  }
  // NaN fails every comparison, so bus_gain would not mute it but pass NaN on as the gain.
  if (std::isnan(db)) {
    log_warning("audio", "volume of bus ", buses_[bus].name, " is not a number, kept as it was");
    return;
  }
  buses_[bus].volume_db = db;
  if (!al_)
    return;
  // Master acts through the listener, over all sources at once, so the gains of the single voices
  // need no change.
  if (bus == 0) {
    al_->set_listener_gain(bus_gain(db));
    return;
  }
  for (auto& [id, v] : voices_) {
    if (v.bus == bus)
      al_->set_source_gain(v.source, voice_gain(v));
  }
}

double AudioServer::get_bus_volume_db(int bus) const {
  if (bus < 0 || bus >= bus_count())
    return 0.0;
  return buses_[bus].volume_db;
}

// ---- voices

AudioServer::Voice& AudioServer::voice(int id) {
  auto it = voices_.find(id);
  assert(it != voices_.end() && "unknown voice");
  return it->second;
}

const AudioServer::Voice& AudioServer::voice(int id) const {
  auto it = voices_.find(id);
  assert(it != voices_.end() && "unknown voice");
  return it->second;
}

// Leaves Master out, because the listener gain applies it; including it here would count it twice.
// A voice at -20 dB on a bus at -20 dB gives 0.1 * 0.1 = 0.01. The bus index must be below
// bus_count().
double AudioServer::voice_gain(const Voice& v) const {
  const double bus = v.bus > 0 ? bus_gain(buses_[v.bus].volume_db) : 1.0;
  return db_to_linear(v.volume_db) * bus;
}

int AudioServer::voice_create() {
  const int id = ++next_voice_;
  Voice& v = voices_[id];
  if (al_)
    attach_source(v);
  return id;
}

void AudioServer::voice_free(int id) {
  auto it = voices_.find(id);
  if (it == voices_.end())
    return;
  if (al_)
    al_->delete_source(it->second.source);
  voices_.erase(it);
}

// A new stream always stops the voice and rewinds it, but leaves its paused flag alone.
void AudioServer::voice_set_stream(int id, std::shared_ptr<const AudioStream> stream) {
  Voice& v = voice(id);
  v.stream = std::move(stream);
  v.active = false;
  v.frames = 0;
  if (al_)
    al_->set_source_stream(v.source, v.stream);
}

const std::shared_ptr<const AudioStream>& AudioServer::voice_stream(int id) const {
  return voice(id).stream;
}

void AudioServer::voice_set_volume(int id, double volume_db, int bus) {
  Voice& v = voice(id);
  v.volume_db = volume_db;
  v.bus = bus;
  if (al_)
    al_->set_source_gain(v.source, voice_gain(v));
}

double AudioServer::voice_volume_db(int id) const {
  return voice(id).volume_db;
}

double AudioServer::voice_output_gain(int id) const {
  const Voice& v = voice(id);
  // With a device this is the product the device really holds; without one, the same product is
  // worked out from the stored volumes.
  if (al_)
    return al_->source_gain(v.source) * al_->listener_gain();
  return voice_gain(v) * bus_gain(buses_[0].volume_db);
}

void AudioServer::voice_play(int id, double from_seconds) {
  Voice& v = voice(id);
  if (!v.stream)
    return;
  const double total = total_frames(*v.stream);
  double frames = std::max(0.0, from_seconds) * v.stream->sample_rate();
  // A start past the end wraps in a looping stream and is capped in any other. With 88200 frames
  // at 44100 Hz, a start at 5 s is frame 220500: looping plays from 44100, or 1 s, while the other
  // stays at 88200 and the next update of the unpaused voice reports the end.
  if (v.stream->loop && total > 0 && frames >= total) {
    frames = std::fmod(frames, total);
  } else {
    frames = std::min(frames, total);
  }
  v.active = true;
  v.frames = frames;
  if (!al_)
    return;
  // Stopping also clears a source left paused by an earlier play. Otherwise voice_set_paused would
  // resume it at the old place instead of starting at the new v.frames.
  al_->stop(v.source);
  if (!v.paused)
    start_source(v);
}

void AudioServer::voice_stop(int id) {
  Voice& v = voice(id);
  v.active = false;
  v.frames = 0;
  if (al_)
    al_->stop(v.source);
}

void AudioServer::voice_set_paused(int id, bool paused) {
  Voice& v = voice(id);
  // More than a shortcut: pausing a second time would ask device_frames about a paused source and
  // store the end of the stream as its position.
  if (v.paused == paused)
    return;
  v.paused = paused;
  if (!al_ || !v.active || !v.stream)
    return;
  if (paused) {
    // The position has to be read before the pause, while the source still counts as playing.
    v.frames = device_frames(v);
    al_->pause(v.source);
  } else if (al_->state(v.source) == OpenALBackend::SourceState::Paused) {
    al_->resume(v.source);
  } else {
    start_source(v);  // played while paused, or the device opened meanwhile
  }
}

bool AudioServer::voice_paused(int id) const {
  return voice(id).paused;
}

bool AudioServer::voice_active(int id) const {
  return voice(id).active;
}

double AudioServer::voice_position(int id) const {
  const Voice& v = voice(id);
  if (!v.active || !v.stream)
    return 0.0;
  const double frames = al_ && !v.paused ? device_frames(v) : v.frames;
  return frames / v.stream->sample_rate();
}

// Gives true only in the update that finds the end; the voice is inactive afterwards, so later
// calls give false. With a device the source tells the position and delta is not used.
bool AudioServer::voice_update(int id, double delta) {
  Voice& v = voice(id);
  if (!v.active || v.paused || !v.stream)
    return false;
  const double total = total_frames(*v.stream);
  bool ended = false;
  if (al_) {
    if (al_->state(v.source) == OpenALBackend::SourceState::Playing) {
      v.frames = static_cast<double>(al_->frame_offset(v.source));
    } else {
      ended = true;
    }
  } else {
    // Without a device, time alone moves the voice: 1/60 s at 44100 Hz adds 735 frames. In a
    // looping stream of 88200 frames, 88000 becomes 88735 and wraps to 535; fmod also copes with a
    // delta longer than the whole stream.
    v.frames += delta * v.stream->sample_rate();
    if (v.frames >= total) {
      if (v.stream->loop && total > 0) {
        v.frames = std::fmod(v.frames, total);
      } else {
        ended = true;
      }
    }
  }
  if (ended) {
    v.active = false;
    v.frames = 0;
  }
  return ended;
}

}  // namespace engine
