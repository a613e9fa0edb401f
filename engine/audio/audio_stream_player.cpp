// AudioStreamPlayer: the node side of a voice. Everything about playback is
// the AudioServer's; the node gives it the tree's time and announces the end.
#include "engine/audio/audio_stream_player.h"

#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"

namespace engine {

// Ties one server voice to one tree node: the constructor takes a voice id, the other methods pass
// it on, and the destructor gives it back. Stream, volume and pause state are read back from the
// server, while the bus name and index are kept here. Each process step advances the voice and
// turns its end into the signal.
AudioStreamPlayer::AudioStreamPlayer(std::string name)
    : Node(std::move(name)), voice_(AudioServer::get().voice_create()) {
  set_process_mode(ProcessMode::Always);
}

AudioStreamPlayer::~AudioStreamPlayer() {
  // After a context reset, get() would make a new server that never issued this id, so players
  // must go first.
  AudioServer::get().voice_free(voice_);
}

void AudioStreamPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
  AudioServer::get().voice_set_stream(voice_, std::move(stream));
}

const std::shared_ptr<const AudioStream>& AudioStreamPlayer::stream() const {
  return AudioServer::get().voice_stream(voice_);
}

void AudioStreamPlayer::play(double from_seconds) {
  AudioServer::get().voice_play(voice_, from_seconds);
}

void AudioStreamPlayer::stop() {
  AudioServer::get().voice_stop(voice_);
}

bool AudioStreamPlayer::playing() const {
  return AudioServer::get().voice_active(voice_);
}

void AudioStreamPlayer::set_stream_paused(bool paused) {
  AudioServer::get().voice_set_paused(voice_, paused);
}

bool AudioStreamPlayer::stream_paused() const {
  return AudioServer::get().voice_paused(voice_);
}

void AudioStreamPlayer::set_volume_db(double db) {
  if (std::isnan(db)) {
    log_warning("audio", "volume of ", name(), " is not a number, kept as it was");
    return;
  }
  // Volume and bus are set together, so the current bus is sent again to keep it.
  AudioServer::get().voice_set_volume(voice_, db, bus_index_);
}

double AudioStreamPlayer::volume_db() const {
  return AudioServer::get().voice_volume_db(voice_);
}

void AudioStreamPlayer::set_bus(std::string bus) {
  AudioServer& server = AudioServer::get();
  int index = server.get_bus_index(bus);
  // The lookup happens only here: naming a bus before add_bus leaves the player on Master, index
  // 0, even once that bus exists.
  if (index < 0) {
    log_warning("audio", "no bus named ", bus, " for ", name(), ", using Master");
    bus = "Master";
    index = 0;
  }
  bus_ = std::move(bus);
  bus_index_ = index;
  server.voice_set_volume(voice_, volume_db(), bus_index_);
}

double AudioStreamPlayer::get_playback_position() const {
  return AudioServer::get().voice_position(voice_);
}

double AudioStreamPlayer::output_gain() const {
  return AudioServer::get().voice_output_gain(voice_);
}

void AudioStreamPlayer::on_process(double delta) {
  // True comes once per ended stream, so finished is not repeated on later steps.
  if (AudioServer::get().voice_update(voice_, delta))
    finished.emit();
}

void AudioStreamPlayer::on_exit_tree() {
  stop();
}

}  // namespace engine
