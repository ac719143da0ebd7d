/*
 * Loads the cue sounds listed in CueSoundTable from one folder into owned entries and plays them
 * by id. When the version check counts the system as XP or later, the samples are read into memory
 * and written to a wave-out device through a header that points into them. Otherwise only the path
 * is kept, and the sound is played by name through PlaySoundA. Each direct playback keeps its
 * device in playbacks_ until a later call finds it finished or stops it. Ids without an entry fall
 * back to reader beeps, and each desktop gets one player, made on first use.
 */
#include "speech/sound_player.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/desktop.h"
#include "platform/sjis.h"
#include "speech/reader_bridge.h"

namespace {

// Ids up to this value never have an entry: FindSound answers -1 for them and IsLoaded answers 1.
constexpr int kReservedIds = 15;
// Ids 1 to this value fall back to a reader beep of the same kind.
constexpr int kLastReaderBeep = 3;
constexpr int kFallbackBeepKind = 2;
constexpr int kFallbackBeepLength = 15;
constexpr int kRefused = -1;
constexpr int kNotFound = -1;
constexpr char kSeparator = '\\';
constexpr uint32_t kXpMajor = 5;
// Loop over the whole buffer once.
constexpr uint32_t kHeaderFlags = platform::WHDR_BEGINLOOP | platform::WHDR_ENDLOOP;
constexpr uint32_t kHeaderLoops = 1;

// Example: for "C:\snd\" the last character is the separator, so the answer is true. If the last
// character is two bytes with a 0x5C trail, last points at its lead byte, size minus last is 2,
// and the answer is false. For an empty string the answer is false.
bool EndsWithSeparator(std::string_view folder) {
  // Walk whole characters: a trail byte may be 0x5C without being "\".
  size_t last = std::string_view::npos;
  for (size_t pos = 0; pos < folder.size(); pos += platform::CharLengthAt(folder, pos)) last = pos;
  return last != std::string_view::npos && folder.size() - last == 1 && folder[last] == kSeparator;
}

// kPlayWait adds nothing, since synchronous play is the absence of SND_ASYNC. SND_NODEFAULT keeps
// a missing sound silent instead of playing the system default.
uint32_t PlaySoundFlags(int flags) {
  uint32_t result = platform::SND_NODEFAULT;
  if ((flags & CSoundPlayer::kPlayAsync) != 0) result |= platform::SND_ASYNC;
  if ((flags & CSoundPlayer::kPlayLoop) != 0) result |= platform::SND_LOOP;
  if ((flags & CSoundPlayer::kPlayNoStop) != 0) result |= platform::SND_NOSTOP;
  if ((flags & CSoundPlayer::kPlayNoWait) != 0) result |= platform::SND_NOWAIT;
  return result;
}

uint32_t KindFlags(int32_t kind) {
  switch (kind) {
    case SoundEntry::kMappedFile:
    case SoundEntry::kMemory:
      return platform::SND_MEMORY;
    case SoundEntry::kResource:
      return platform::SND_RESOURCE;
    default:
      return platform::SND_FILENAME;
  }
}

// Must run after the samples are read, because lpData points into wave.samples. The loop flags
// with one loop play the buffer once.
void PointHeaderAtSamples(SoundEntry& entry) {
  entry.header = platform::WAVEHDR{};
  entry.header.lpData = reinterpret_cast<char*>(entry.wave.samples.data());
  entry.header.dwBufferLength = static_cast<uint32_t>(entry.wave.samples.size());
  entry.header.dwFlags = kHeaderFlags;
  entry.header.dwLoops = kHeaderLoops;
}

// The desktop's player, made when first asked for: making it asks the
// version service, which may live on the same desktop.
struct ProgramSoundPlayer {
  static constexpr platform::DesktopSlot kSlot = platform::DesktopSlot::kSoundPlayer;
  std::once_flag made;
  std::unique_ptr<CSoundPlayer> player;
};

}  // namespace

int ReadWaveFile(const char* path, platform::WaveImage& wave) {
  wave = platform::WaveImage{};
  if (path == nullptr) return 0;
  const std::optional<std::string> hostPath = platform::HostPath(path);
  if (!hostPath) return 0;
  std::optional<platform::WaveImage> read = platform::ReadWave(*hostPath);
  if (!read) return 0;
  wave = std::move(*read);
  return 1;
}

// The version is queried once here, and every XP check reads this copy.
CSoundPlayer::CSoundPlayer(int mode) : mode_(mode) {
  version_.dwOSVersionInfoSize = sizeof(version_);
  platform::GetVersionExA(&version_);
}

CSoundPlayer::~CSoundPlayer() {
  // While busy_ is set, Play answers 1 without playing, so nothing starts during teardown.
  busy_ = 1;
  StopSound();
  for (size_t i = 0; i < sounds_.size(); ++i) FreeSound(static_cast<int>(i));
  sounds_.clear();
  busy_ = 0;
}

// Major above 5, or 5 with a nonzero minor: 5.0 counts as older, and 5.1 counts as XP or later.
bool CSoundPlayer::IsXpOrLater() const {
  return version_.dwMajorVersion > kXpMajor ||
         (version_.dwMajorVersion == kXpMajor && version_.dwMinorVersion != 0);
}

// Cues already held are skipped, and cues that fail to read are dropped; either makes the answer
// 0. On older systems nothing is read, so every new cue is added.
int CSoundPlayer::LoadSounds(const char* folder) {
  busy_ = 1;
  std::string prefix = folder != nullptr ? folder : "";
  // A null or empty folder becomes the prefix "\" alone.
  if (!EndsWithSeparator(prefix)) prefix += kSeparator;
  int allLoaded = 1;
  for (const CueSound& cue : CueSoundTable) {
    if (cue.id == kEndOfCueSounds) break;
    if (IsLoaded(cue.id) != 0) {
      allLoaded = 0;
      continue;
    }
    auto entry = std::make_unique<SoundEntry>();
    entry->id = cue.id;
    entry->kind = SoundEntry::kFile;
    const std::string path = prefix + cue.file;
    bool had = true;
    if (IsXpOrLater()) {
      had = ReadWaveFile(path.c_str(), entry->wave) != 0;
      PointHeaderAtSamples(*entry);
    } else {
      entry->path = path;
    }
    if (had) {
      sounds_.push_back(std::move(entry));
    } else {
      allLoaded = 0;
    }
  }
  busy_ = 0;
  return allLoaded;
}

int CSoundPlayer::IsLoaded(int id) const {
  // The reserved ids count as loaded, while FindSound still answers -1 for them.
  return id <= kReservedIds || FindSound(id) != kNotFound ? 1 : 0;
}

int CSoundPlayer::FindSound(int id) const {
  if (id <= kReservedIds) return kNotFound;
  const auto it = std::find_if(sounds_.begin(), sounds_.end(),
                               [id](const auto& entry) { return entry && entry->id == id; });
  return it == sounds_.end() ? kNotFound : static_cast<int>(it - sounds_.begin());
}

int CSoundPlayer::Play(int id, int purge, int flags) {
  if (busy_ != 0) return 1;
  ReleaseFinished();
  const uint32_t soundFlags = PlaySoundFlags(flags);
  // Purge 1 stops every sound first, unless the flags ask for no stop or no wait.
  if ((soundFlags & (platform::SND_NOSTOP | platform::SND_NOWAIT)) == 0 && purge == 1) StopSound();
  const int index = FindSound(id);
  if (index == kNotFound) {
    // Example: Play(2, 0, 0) finds nothing, since 2 is reserved, and beeps kind 2 for 15. Id 40
    // with no entry beeps kind 2 in mode 1, and answers -1 in any other mode.
    if (id >= 1 && id <= kLastReaderBeep) return PlayReaderBeep(id, kFallbackBeepLength, 0);
    if (mode_ == kBeepForUnknown) {
      return PlayReaderBeep(kFallbackBeepKind, kFallbackBeepLength, 0);
    }
    return kRefused;
  }
  SoundEntry& entry = *sounds_[static_cast<size_t>(index)];
  if (entry.kind == SoundEntry::kFile && IsXpOrLater()) return PlayDirect(entry);
  return PlayByName(entry, soundFlags);
}

int CSoundPlayer::PlayDirect(SoundEntry& entry) {
  // A header may be written again only once its last playback is over.
  ReleasePlaybackOf(&entry.header);
  // Any sound playing through PlaySoundA is cut off before the device opens.
  platform::PlaySoundA(nullptr, nullptr, platform::SND_PURGE);
  platform::HWAVEOUT device = nullptr;
  const platform::MMRESULT opened = platform::waveOutOpen(
      &device, platform::WAVE_MAPPER, &entry.wave.format, 0, 0, platform::CALLBACK_FUNCTION);
  if (opened != platform::MMSYSERR_NOERROR) return static_cast<int>(opened);
  constexpr uint32_t kHeaderSize = sizeof(platform::WAVEHDR);
  if (platform::waveOutPrepareHeader(device, &entry.header, kHeaderSize) ==
      platform::MMSYSERR_NOERROR) {
    if (platform::waveOutWrite(device, &entry.header, kHeaderSize) == platform::MMSYSERR_NOERROR) {
      // Closing now would cut the cue off or leave the device open for
      // good: it is released once it has played (ReleaseFinished).
      playbacks_.push_back(Playback{device, &entry.header});
      return static_cast<int>(platform::MMSYSERR_NOERROR);
    }
    // When the write fails, the header is unprepared and the device closed; the close result is
    // the answer.
    platform::waveOutUnprepareHeader(device, &entry.header, kHeaderSize);
  }
  return static_cast<int>(platform::waveOutClose(device));
}

int CSoundPlayer::PlayByName(const SoundEntry& entry, uint32_t flags) {
  return platform::PlaySoundA(entry.path.c_str(), nullptr, flags | KindFlags(entry.kind)) ? 1 : 0;
}

void CSoundPlayer::StopSound() {
  platform::PlaySoundA(nullptr, nullptr, platform::SND_PURGE);
  ReleaseAll();
}

void CSoundPlayer::FreeSound(int index) {
  if (index < 0 || static_cast<size_t>(index) >= sounds_.size()) return;
  std::unique_ptr<SoundEntry>& entry = sounds_[static_cast<size_t>(index)];
  if (!entry) return;
  ReleasePlaybackOf(&entry->header);
  entry.reset();
}

void CSoundPlayer::Release(const Playback& playback) {
  constexpr uint32_t kHeaderSize = sizeof(platform::WAVEHDR);
  platform::waveOutReset(playback.device);
  platform::waveOutUnprepareHeader(playback.device, playback.header, kHeaderSize);
  platform::waveOutClose(playback.device);
}

void CSoundPlayer::ReleaseFinished() {
  // Polls by unprepare: WAVERR_STILLPLAYING keeps the playback. Any other result means the buffer
  // is done, and Release resets, unprepares again and closes the device.
  std::erase_if(playbacks_, [](const Playback& playback) {
    if (platform::waveOutUnprepareHeader(playback.device, playback.header,
                                         sizeof(platform::WAVEHDR)) ==
        platform::WAVERR_STILLPLAYING) {
      return false;
    }
    Release(playback);
    return true;
  });
}

// Used before a header is rewritten or its entry freed, so the device stops reading it first.
void CSoundPlayer::ReleasePlaybackOf(const platform::WAVEHDR* header) {
  std::erase_if(playbacks_, [header](const Playback& playback) {
    if (playback.header != header) return false;
    Release(playback);
    return true;
  });
}

void CSoundPlayer::ReleaseAll() {
  for (const Playback& playback : playbacks_) Release(playback);
  playbacks_.clear();
}

CSoundPlayer& GlobalSoundPlayer() {
  ProgramSoundPlayer& slot = platform::Desktop::Current().Get<ProgramSoundPlayer>();
  // call_once builds exactly one player per desktop even with concurrent first callers; the player
  // lives as long as the slot.
  std::call_once(slot.made, [&slot] {
    slot.player = std::make_unique<CSoundPlayer>(CSoundPlayer::kBeepForUnknown);
  });
  return *slot.player;
}
