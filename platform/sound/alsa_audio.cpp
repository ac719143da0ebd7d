// The ALSA back end: each stream plays on its own thread through its own
// handle on the default device, so that cues may overlap like separate
// wave-out devices do.
#include <alsa/asoundlib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/desktop.h"
#include "platform/host_library.h"
#include "platform/sound.h"

namespace platform {

namespace {

// Every stream opens its own handle on this device.
constexpr const char* kDevice = "default";
// Latency asked of snd_pcm_set_params, in microseconds.
constexpr unsigned kLatencyUs = 100000;
// Bounds each write, so stop_ is checked at least once per 1024 frames.
constexpr snd_pcm_uframes_t kFramesPerWrite = 1024;

// libasound, loaded when a sound is first played: a program that plays
// none never maps it. Its calls keep the header's own types.
// clang-format off
#define LEXORA_ALSA_CALLS(call) \
  call(snd_pcm_open) \
  call(snd_pcm_close) \
  call(snd_pcm_set_params) \
  call(snd_pcm_drop) \
  call(snd_pcm_drain) \
  call(snd_pcm_writei) \
  call(snd_pcm_recover) \
  call(snd_lib_error_set_handler)
// clang-format on

class AlsaLibrary : public HostLibrary {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kSoundLibrary;
  static constexpr bool kInherited = true;

  // Declares one function pointer per listed libasound call; the constructor looks each one up in
  // the loaded library.
  LEXORA_ALSA_CALLS(LEXORA_HOST_CALL_POINTER)

  AlsaLibrary() : HostLibrary("libasound.so.2") { LEXORA_ALSA_CALLS(LEXORA_HOST_CALL_FIND) }
};

#undef LEXORA_ALSA_CALLS

const AlsaLibrary& Alsa() { return Desktop::Current().Get<AlsaLibrary>(); }

// ALSA reports a missing card on stderr; a machine without sound is normal here.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

class PcmHandle {
 public:
  // `mode` is passed straight to snd_pcm_open; the handle stays null when the open fails.
  explicit PcmHandle(int mode) {
    if (Alsa().snd_pcm_open(&pcm_, kDevice, SND_PCM_STREAM_PLAYBACK, mode) < 0) pcm_ = nullptr;
  }
  ~PcmHandle() {
    if (pcm_ != nullptr) Alsa().snd_pcm_close(pcm_);
  }
  PcmHandle(const PcmHandle&) = delete;
  PcmHandle& operator=(const PcmHandle&) = delete;
  snd_pcm_t* get() const { return pcm_; }

 private:
  snd_pcm_t* pcm_ = nullptr;
};

class AlsaStream {
 public:
  AlsaStream(const WAVEFORMATEX& format, std::span<const uint8_t> samples, uint32_t repeats)
      : format_(format), samples_(samples.begin(), samples.end()), repeats_(repeats) {
    // The thread starts last in the constructor, after every member it reads has been set.
    thread_ = std::thread([this] { Run(); });
  }
  ~AlsaStream() {
    stop_ = true;
    // Destroying a stream stops it and waits for its thread to end.
    thread_.join();
  }
  AlsaStream(const AlsaStream&) = delete;
  AlsaStream& operator=(const AlsaStream&) = delete;

  bool IsPlaying() const { return !done_; }
  void Stop() { stop_ = true; }

 private:
  void Run() {
    PcmHandle pcm(0);
    // 8-bit samples are unsigned and every other width is taken as signed 16-bit little-endian.
    const snd_pcm_format_t sampleFormat =
        format_.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    // The argument 1 lets ALSA resample when the device lacks the rate.
    if (pcm.get() != nullptr &&
        Alsa().snd_pcm_set_params(pcm.get(), sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
                                  format_.nChannels, format_.nSamplesPerSec, 1, kLatencyUs) >= 0) {
      // A repeats value of 0 plays until stopped.
      for (uint32_t pass = 0; !stop_ && (repeats_ == 0 || pass < repeats_); ++pass) {
        WriteAll(pcm.get());
      }
      if (stop_) {
        // A stopped stream drops what is queued; a finished one drains it so the last samples are
        // heard.
        Alsa().snd_pcm_drop(pcm.get());
      } else {
        Alsa().snd_pcm_drain(pcm.get());
      }
    }
    // Set on every path, including a failed open, so the stream always ends up reported as
    // finished.
    done_ = true;
  }

  void WriteAll(snd_pcm_t* pcm) {
    const size_t frameBytes = format_.nBlockAlign;
    // A trailing partial frame is never played; example: 4100 bytes with nBlockAlign 4 make 1025
    // frames, written as 1024 and then 1.
    const snd_pcm_uframes_t frames = samples_.size() / frameBytes;
    snd_pcm_uframes_t written = 0;
    while (!stop_ && written < frames) {
      const snd_pcm_uframes_t chunk = std::min(kFramesPerWrite, frames - written);
      snd_pcm_sframes_t result =
          Alsa().snd_pcm_writei(pcm, samples_.data() + written * frameBytes, chunk);
      // recover is given 1 so it prints nothing; a write that still fails ends this pass early.
      if (result < 0) result = Alsa().snd_pcm_recover(pcm, static_cast<int>(result), 1);
      if (result < 0) return;
      written += static_cast<snd_pcm_uframes_t>(result);
    }
  }

  WAVEFORMATEX format_;
  std::vector<uint8_t> samples_;
  uint32_t repeats_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class AlsaBackend : public AudioBackend {
 public:
  StreamId Start(const WAVEFORMATEX& format, std::span<const uint8_t> samples,
                 uint32_t repeats) override {
    std::lock_guard lock(mutex_);
    // Finished streams are pruned on each start; their threads have already ended, so the join in
    // their destructor returns at once.
    std::erase_if(streams_, [](const auto& entry) { return !entry.second->IsPlaying(); });
    // Ids only increase, so a pruned stream's id reads as not playing and is never reused.
    const StreamId id = next_++;
    streams_[id] = std::make_unique<AlsaStream>(format, samples, repeats);
    return id;
  }
  bool IsPlaying(StreamId stream) override {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(stream);
    return it != streams_.end() && it->second->IsPlaying();
  }
  void Stop(StreamId stream) override {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(stream);
    if (it != streams_.end()) it->second->Stop();
  }

 private:
  std::mutex mutex_;
  std::map<StreamId, std::unique_ptr<AlsaStream>> streams_;
  StreamId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenAlsaBackend() {
  if (!Alsa().Loaded()) return nullptr;
  // The handler is installed before the probe, so a machine without a card prints nothing.
  Alsa().snd_lib_error_set_handler(&IgnoreAlsaError);
  // The probe opens non-blocking so a busy device can't hold up start-up, and it is closed again
  // on return.
  const PcmHandle probe(SND_PCM_NONBLOCK);
  if (probe.get() == nullptr) return nullptr;
  return std::make_unique<AlsaBackend>();
}

}  // namespace platform
