/*
 * Plays sounds for PlaySoundA, MessageBeep and the waveOut functions by starting streams on an
 * AudioBackend, and implements a silent and a recording back end. ProcessAudio picks the back end:
 * one installed by ScopedAudioBackend, else the host back end opened on first use, else a silent
 * one. PlaySoundA loads a wave image and hands it to the desktop's single PlaySoundChannel, which
 * stops the previous stream first; MessageBeep synthesises a square wave. Wave-out handles point
 * at WaveOutDevice objects owned by the desktop's DeviceTable; each written header becomes one
 * stream, and its flags move from prepared to queued to done as Refresh sees streams end.
 */
#include "platform/sound.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/system_folders.h"

namespace platform {

namespace {

// How often a synchronous PlaySound looks whether its sound has ended.
constexpr uint32_t kSyncPollMs = 10;
// The "RIFF" tag and the 32-bit size after it; that size counts every byte after these 8, so a
// memory image spans size + 8 bytes.
constexpr size_t kRiffPreambleBytes = 8;

// Milliseconds the bytes take at the format's average byte rate, rounded up: 100 bytes at 22050
// bytes a second give (100000 + 22049) / 22050 = 5. A zero rate gives 0 rather than dividing by
// it.
uint32_t DurationMs(const WAVEFORMATEX& format, size_t bytes) {
  if (format.nAvgBytesPerSec == 0) return 0;
  const uint64_t ms =
      (uint64_t{bytes} * 1000 + format.nAvgBytesPerSec - 1) / format.nAvgBytesPerSec;
  return static_cast<uint32_t>(ms);
}

// The one stream that PlaySound plays; a new sound replaces it.
class PlaySoundChannel {
 public:
  // True only while a stream has been started and the back end it went to still reports it
  // playing.
  bool IsPlaying() {
    std::lock_guard lock(mutex_);
    return backend_ != nullptr && backend_->IsPlaying(stream_);
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    StopLocked();
  }
  // Drops the stream only when it was started on `backend`, so removing one back end does not stop
  // a sound playing on another.
  void Forget(AudioBackend* backend) {
    std::lock_guard lock(mutex_);
    if (backend_ == backend) StopLocked();
  }
  // Each start stops the previous stream first, under the same lock, so at most one PlaySound
  // stream runs. A loop asks for 0 repeats, which RecordingAudioBackend treats as playing until
  // stopped; otherwise 1.
  void Start(const WaveImage& wave, bool loop) {
    std::lock_guard lock(mutex_);
    StopLocked();
    backend_ = &ProcessAudio();
    stream_ = backend_->Start(wave.format, wave.samples, loop ? 0 : 1);
  }

 private:
  // Clearing backend_ makes IsPlaying false and makes a second stop do nothing.
  void StopLocked() {
    if (backend_ != nullptr) backend_->Stop(stream_);
    backend_ = nullptr;
  }

  std::mutex mutex_;
  // The back end stream_ was started on; null when nothing has been started or it was stopped.
  AudioBackend* backend_ = nullptr;
  StreamId stream_ = 0;
};

// The desktop's sound, defined with the wave devices below.
DesktopSound& Sound();
PlaySoundChannel& Channel();

// Without SND_MEMORY, `sound` names a file that HostPath maps to a host path; nullopt when it
// cannot be mapped or the file does not parse as playable PCM.
std::optional<WaveImage> LoadSound(const char* sound, uint32_t flags) {
  if ((flags & SND_MEMORY) != 0) {
    // A memory image carries its own size in the RIFF header.
    const auto* bytes = reinterpret_cast<const uint8_t*>(sound);
    uint32_t riffSize = 0;
    std::memcpy(&riffSize, bytes + 4, sizeof riffSize);
    // The little-endian size at offset 4 plus the 8 preamble bytes gives the span ParseWave reads:
    // a size of 36 gives 44 bytes.
    return ParseWave({bytes, size_t{riffSize} + kRiffPreambleBytes});
  }
  const std::optional<std::string> path = HostPath(sound);
  if (!path) return std::nullopt;
  return ReadWave(*path);
}

}  // namespace

// Plays nothing and keeps nothing; each call just takes the next id.
StreamId SilentAudioBackend::Start(const WAVEFORMATEX&, std::span<const uint8_t>, uint32_t) {
  return next_++;
}

// Keeps its own copy of the samples with the start tick, so later checks and Streams() see what
// was played after the caller's buffer is gone.
StreamId RecordingAudioBackend::Start(const WAVEFORMATEX& format, std::span<const uint8_t> samples,
                                      uint32_t repeats) {
  std::lock_guard lock(mutex_);
  const StreamId id = next_++;
  streams_[id] = Stream{format, {samples.begin(), samples.end()}, repeats, GetTickCount(), false};
  return id;
}

// A stopped stream is over. Repeats of 0 mean a loop that lasts until stopped, if it has samples;
// otherwise it plays its duration times its repeats from the start tick: 13230 bytes at 88200
// bytes a second, once, is 150 ms.
bool RecordingAudioBackend::IsPlayingLocked(const Stream& stream) const {
  if (stream.stopped) return false;
  if (stream.repeats == 0) return !stream.samples.empty();
  const uint64_t duration =
      uint64_t{DurationMs(stream.format, stream.samples.size())} * stream.repeats;
  return GetTickCount() - stream.startTick < duration;
}

bool RecordingAudioBackend::IsPlaying(StreamId stream) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(stream);
  return it != streams_.end() && IsPlayingLocked(it->second);
}

// Stopping marks the stream but keeps it, so Streams() still lists it; an unknown id is ignored.
void RecordingAudioBackend::Stop(StreamId stream) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(stream);
  if (it != streams_.end()) it->second.stopped = true;
}

// Copies, taken under the lock, of every stream started, stopped ones included.
std::vector<RecordingAudioBackend::Stream> RecordingAudioBackend::Streams() const {
  std::lock_guard lock(mutex_);
  std::vector<Stream> all;
  for (const auto& [id, stream] : streams_) all.push_back(stream);
  return all;
}

size_t RecordingAudioBackend::PlayingCount() {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const auto& [id, stream] : streams_) count += IsPlayingLocked(stream) ? 1 : 0;
  return count;
}

// SND_PURGE or a null sound stops the PlaySound stream and succeeds. A synchronous call polls
// every kSyncPollMs until its sound ends, so it returns after about the sound's length; an async
// one returns once the stream has started.
bool PlaySoundA(const char* sound, HMODULE, uint32_t flags) {
  PlaySoundChannel& channel = Channel();
  if ((flags & SND_PURGE) != 0 || sound == nullptr) {
    channel.Stop();
    return true;
  }
  const bool async = (flags & SND_ASYNC) != 0;
  const bool loop = (flags & SND_LOOP) != 0;
  // A synchronous loop is refused because the wait below would last until the stream stops, which
  // a loop never does on its own.
  if ((flags & SND_RESOURCE) == SND_RESOURCE || (loop && !async)) return false;
  if ((flags & SND_NOSTOP) != 0 && channel.IsPlaying()) return false;
  const std::optional<WaveImage> wave = LoadSound(sound, flags);
  if (!wave) return false;
  channel.Start(*wave, loop);
  if (!async) {
    while (channel.IsPlaying()) Sleep(kSyncPollMs);
  }
  return true;
}

namespace {

constexpr uint32_t kBeepRate = 44100;
constexpr uint16_t kBeepBits = 16;
constexpr uint16_t kBeepBlock = kBeepBits / 8;
// Mono 16-bit PCM at 44100 Hz: 2-byte blocks and 88200 bytes a second, which IsPlayablePcm
// accepts.
constexpr WAVEFORMATEX kBeepFormat{WAVE_FORMAT_PCM, 1,         kBeepRate, kBeepRate* kBeepBlock,
                                   kBeepBlock,      kBeepBits, 0};
constexpr uint32_t kBeepMs = 150;
constexpr int16_t kBeepAmplitude = 8000;
constexpr uint32_t kMsPerSecond = 1000;

struct BeepTone {
  uint32_t type;
  uint32_t hertz;
};
// Types not in the table beep at the same 800 Hz as MB_OK.
constexpr BeepTone kDefaultTone{MB_OK, 800};
constexpr std::array<BeepTone, 5> kBeepTones = {
    kDefaultTone,
    BeepTone{MB_ICONHAND, 440},
    BeepTone{MB_ICONQUESTION, 660},
    BeepTone{MB_ICONEXCLAMATION, 880},
    BeepTone{MB_ICONASTERISK, 1320},
};

uint32_t BeepHertz(uint32_t type) {
  for (const BeepTone& tone : kBeepTones) {
    if (tone.type == type) return tone.hertz;
  }
  return kDefaultTone.hertz;
}

// A square wave of the pitch, as 16-bit little-endian samples.
std::vector<uint8_t> SquareWave(uint32_t hertz) {
  // 44100 * 150 / 1000 = 6615 samples. halfPeriod is samples per half cycle, rounded down: 800 Hz
  // gives 44100 / 1600 = 27, so the tone comes out near 817 Hz.
  const uint32_t count = kBeepRate * kBeepMs / kMsPerSecond;
  const uint32_t halfPeriod = kBeepRate / (2 * hertz);
  std::vector<uint8_t> samples;
  samples.reserve(count * kBeepBlock);
  for (uint32_t i = 0; i < count; ++i) {
    // Sample i is high in even half periods and low in odd ones; each int16 is stored low byte
    // first.
    const int16_t value = (i / halfPeriod) % 2 == 0 ? kBeepAmplitude : -kBeepAmplitude;
    const auto bits = static_cast<uint16_t>(value);
    samples.push_back(static_cast<uint8_t>(bits & 0xFF));
    samples.push_back(static_cast<uint8_t>(bits >> 8));
  }
  return samples;
}

}  // namespace

// Starts the beep once on the current back end and returns without waiting; it does not go through
// the PlaySound channel, so it neither stops nor is stopped by PlaySound.
bool MessageBeep(uint32_t type) {
  const std::vector<uint8_t> samples = SquareWave(BeepHertz(type));
  ProcessAudio().Start(kBeepFormat, samples, 1);
  return true;
}

// A wave-out device: the headers written to it and the streams that play them.
class WaveOutDevice {
 public:
  explicit WaveOutDevice(const WAVEFORMATEX& format) : format_(format) {}
  ~WaveOutDevice() { Reset(); }
  WaveOutDevice(const WaveOutDevice&) = delete;
  WaveOutDevice& operator=(const WaveOutDevice&) = delete;

  // Starts one stream per header. Looping needs both loop flags on this same header, and then
  // dwLoops above 1 sets the repeats (3 plays the buffer three times); any other header plays
  // once. The header is then marked queued and not done.
  void Write(WAVEHDR* header) {
    const bool looped =
        (header->dwFlags & (WHDR_BEGINLOOP | WHDR_ENDLOOP)) == (WHDR_BEGINLOOP | WHDR_ENDLOOP);
    const uint32_t repeats = looped && header->dwLoops > 1 ? header->dwLoops : 1;
    AudioBackend& backend = ProcessAudio();
    const std::span<const uint8_t> samples(reinterpret_cast<const uint8_t*>(header->lpData),
                                           header->dwBufferLength);
    // The back end is kept per entry so Refresh and Forget ask the one the stream was started on,
    // even after another is installed.
    queued_.push_back(Queued{header, &backend, backend.Start(format_, samples, repeats)});
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  }

  // Marks the headers whose samples have played as done.
  void Refresh() {
    // Finished entries are marked done and dropped in one pass; entries still playing keep their
    // order.
    std::erase_if(queued_, [](const Queued& queued) {
      if (queued.backend->IsPlaying(queued.stream)) return false;
      MarkDone(queued.header);
      return true;
    });
  }

  // Refreshes first, so a header whose samples have finished counts as free and may be written or
  // unprepared again.
  bool IsQueued(const WAVEHDR* header) {
    Refresh();
    return std::any_of(queued_.begin(), queued_.end(),
                       [header](const Queued& queued) { return queued.header == header; });
  }

  bool HasQueued() {
    Refresh();
    return !queued_.empty();
  }

  void Reset() { Forget(nullptr); }

  // Ends the playback on `backend` (on every back end for null).
  void Forget(const AudioBackend* backend) {
    // Stops and marks done each matching entry, so after Reset every header the device held has
    // WHDR_DONE without WHDR_INQUEUE.
    std::erase_if(queued_, [backend](const Queued& queued) {
      if (backend != nullptr && queued.backend != backend) return false;
      queued.backend->Stop(queued.stream);
      MarkDone(queued.header);
      return true;
    });
  }

 private:
  struct Queued {
    WAVEHDR* header;
    AudioBackend* backend;
    StreamId stream;
  };

  static void MarkDone(WAVEHDR* header) {
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  }

  // Fixed at open; every written header plays in this format.
  WAVEFORMATEX format_;
  std::vector<Queued> queued_;
};

namespace {

class DeviceTable {
 public:
  // The handle is the device's own address, so the waveOut functions call through it directly once
  // Contains has found it in the table.
  HWAVEOUT Open(const WAVEFORMATEX& format) {
    auto device = std::make_unique<WaveOutDevice>(format);
    HWAVEOUT handle = device.get();
    std::lock_guard lock(mutex_);
    devices_[handle] = std::move(device);
    return handle;
  }
  bool Contains(HWAVEOUT device) {
    std::lock_guard lock(mutex_);
    return devices_.count(device) != 0;
  }
  // Erasing destroys the device, whose destructor resets it and stops any streams still queued.
  void Close(HWAVEOUT device) {
    std::lock_guard lock(mutex_);
    devices_.erase(device);
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return devices_.size();
  }
  void Forget(const AudioBackend* backend) {
    std::lock_guard lock(mutex_);
    for (auto& [handle, device] : devices_) device->Forget(backend);
  }

 private:
  std::mutex mutex_;
  std::map<HWAVEOUT, std::unique_ptr<WaveOutDevice>> devices_;
};

}  // namespace

// The desktop's sound: the back end a test installed, else the host's
// (opened when first asked for), the one PlaySound stream and the wave
// devices open on it.
struct DesktopSound {
  static constexpr DesktopSlot kSlot = DesktopSlot::kSound;
  static constexpr bool kInherited = true;

  // Opens the host back end once per DesktopSound, even with concurrent callers; when it cannot be
  // opened a silent one takes its place, so the reference is never null.
  AudioBackend& DefaultBackend() {
    std::call_once(opened, [this] {
      host = OpenAlsaBackend();
      if (!host) host = std::make_unique<SilentAudioBackend>();
    });
    return *host;
  }

  // Set and restored by ScopedAudioBackend; atomic so ProcessAudio reads it without a lock.
  std::atomic<AudioBackend*> installed{nullptr};
  std::once_flag opened;
  // Declared before the channel and the devices, which stop its streams.
  std::unique_ptr<AudioBackend> host;
  PlaySoundChannel channel;
  DeviceTable devices;
};

namespace {

DesktopSound& Sound() { return Desktop::Current().Get<DesktopSound>(); }
PlaySoundChannel& Channel() { return Sound().channel; }
DeviceTable& Devices() { return Sound().devices; }

// The header must be non-null and the size passed must equal sizeof(WAVEHDR).
bool ValidHeader(const WAVEHDR* header, uint32_t headerSize) {
  return header != nullptr && headerSize == sizeof(WAVEHDR);
}

}  // namespace

// Only device 0 and WAVE_MAPPER exist, and only formats IsPlayablePcm accepts open; the handle is
// cleared before these checks, so a failed open leaves it null. The callback arguments and flags
// are ignored.
MMRESULT waveOutOpen(HWAVEOUT* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t,
                     uintptr_t, uint32_t) {
  if (device == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
  *device = nullptr;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  if (!IsPlayablePcm(*format)) return WAVERR_BADFORMAT;
  *device = Devices().Open(*format);
  return MMSYSERR_NOERROR;
}

// Only flags change here; the buffer is not read until waveOutWrite.
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  if (!Devices().Contains(device)) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, headerSize)) return MMSYSERR_INVALPARAM;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// The order of the checks decides which error wins: unknown handle, then bad header, then
// unprepared, then still queued.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  if (!Devices().Contains(device)) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, headerSize)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  if (device->IsQueued(header)) return WAVERR_STILLPLAYING;
  device->Write(header);
  return MMSYSERR_NOERROR;
}

// Refused while the header is queued, so a buffer a stream may still read keeps its prepared flag.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  if (!Devices().Contains(device)) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, headerSize)) return MMSYSERR_INVALPARAM;
  if (device->IsQueued(header)) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// Stops every stream on the device and marks all its headers done; the device stays open.
MMRESULT waveOutReset(HWAVEOUT device) {
  if (!Devices().Contains(device)) return MMSYSERR_INVALHANDLE;
  device->Reset();
  return MMSYSERR_NOERROR;
}

// Refused while any header is still playing; a caller can reset first to close at once.
MMRESULT waveOutClose(HWAVEOUT device) {
  if (!Devices().Contains(device)) return MMSYSERR_INVALHANDLE;
  if (device->HasQueued()) return WAVERR_STILLPLAYING;
  Devices().Close(device);
  return MMSYSERR_NOERROR;
}

size_t OpenWaveOutDevices() { return Devices().Count(); }

// An installed back end wins; otherwise the desktop's default, opened on first use.
AudioBackend& ProcessAudio() {
  DesktopSound& sound = Sound();
  AudioBackend* installed = sound.installed.load();
  return installed != nullptr ? *installed : sound.DefaultBackend();
}

// Remembers the back end it replaces, read through Get before Own is asked for this desktop's
// DesktopSound, and installs `backend` in the owned one.
ScopedAudioBackend::ScopedAudioBackend(AudioBackend& backend)
    : installed_(&backend),
      previous_(Sound().installed.load()),
      place_(&Desktop::Current().Own<DesktopSound>()) {
  place_->installed.store(&backend);
}

// Puts the previous back end back first, so new sounds go there, then stops the PlaySound stream
// and the device streams started on the removed back end, leaving none that refer to it.
ScopedAudioBackend::~ScopedAudioBackend() {
  place_->installed.store(previous_);
  place_->channel.Forget(installed_);
  place_->devices.Forget(installed_);
}

}  // namespace platform
