/*
 * Reads and writes RIFF/WAVE images of plain PCM. ParseWave walks the chunks after the 12-byte
 * RIFF header, keeping the latest "fmt " it meets and returning the first "data" after it, with
 * every size clipped to the bytes present. ReadWave loads a whole file into memory and passes it
 * to ParseWave. MakeWaveImage builds the 44-byte header followed by the samples, which ParseWave
 * reads back.
 */
#include "platform/wave.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kPcmFormatBytes = 16;

// Little-endian reads and writes, independent of the host's byte order.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutLe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Byte by byte: a range insert here trips GCC 12's -Wstringop-overflow at -O3.
void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
  for (const char c : tag) out.push_back(static_cast<uint8_t>(c));
}

// Compares exactly 4 bytes, so p needs 4 readable bytes and tag must be 4 characters long.
bool HasTag(const uint8_t* p, std::string_view tag) { return std::memcmp(p, tag.data(), 4) == 0; }

// Reads only the 16 bytes of a PCM format body; bytes past them are ignored and cbSize stays 0.
WAVEFORMATEX ReadFormat(const uint8_t* p) {
  WAVEFORMATEX format;
  format.wFormatTag = Le16(p);
  format.nChannels = Le16(p + 2);
  format.nSamplesPerSec = Le32(p + 4);
  format.nAvgBytesPerSec = Le32(p + 8);
  format.nBlockAlign = Le16(p + 12);
  format.wBitsPerSample = Le16(p + 14);
  return format;
}

}  // namespace

// Block align must be channels times bytes per sample, and the byte rate sample rate times block
// align: stereo 16-bit at 44100 Hz needs 4 and 176400.
bool IsPlayablePcm(const WAVEFORMATEX& format) {
  if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (format.nChannels < 1 || format.nChannels > 2) return false;
  if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
  if (format.nSamplesPerSec == 0) return false;
  if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) return false;
  return format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

std::optional<WaveImage> ParseWave(std::span<const uint8_t> image) {
  if (image.size() < kRiffHeaderBytes || !HasTag(image.data(), "RIFF") ||
      !HasTag(image.data() + 8, "WAVE")) {
    return std::nullopt;
  }
  // The RIFF size may claim more than is there; the bytes present win.
  const size_t riffEnd = std::min<size_t>(image.size(), size_t{Le32(image.data() + 4)} + 8);
  std::optional<WAVEFORMATEX> format;
  size_t pos = kRiffHeaderBytes;
  // pos + 8 <= riffEnd keeps body within riffEnd, so riffEnd - body below cannot wrap and a
  // clipped size never reaches past the image.
  while (pos + kChunkHeaderBytes <= riffEnd) {
    const uint8_t* chunk = image.data() + pos;
    const size_t body = pos + kChunkHeaderBytes;
    const size_t size = std::min<size_t>(Le32(chunk + 4), riffEnd - body);
    if (HasTag(chunk, "fmt ")) {
      // A format chunk that is short or not playable PCM ends the parse instead of being skipped.
      if (size < kPcmFormatBytes) return std::nullopt;
      format = ReadFormat(image.data() + body);
      if (!IsPlayablePcm(*format)) return std::nullopt;
    } else if (HasTag(chunk, "data")) {
      if (!format) return std::nullopt;
      // Drops a trailing partial block: 10 bytes with blocks of 4 keep 8. IsPlayablePcm has ruled
      // out a block align of 0.
      const size_t whole = size - size % format->nBlockAlign;
      WaveImage wave{*format, {image.begin() + body, image.begin() + body + whole}};
      return wave;
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

std::optional<WaveImage> ReadWave(const std::string& hostPath) {
  // Opened at the end so tellg gives the length before anything is read.
  std::ifstream file(hostPath, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff length = file.tellg();
  if (length < 0 || static_cast<uint64_t>(length) > kMaxWaveFileBytes) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return std::nullopt;
  return ParseWave(bytes);
}

std::vector<uint8_t> MakeWaveImage(const WAVEFORMATEX& format, std::span<const uint8_t> samples) {
  std::vector<uint8_t> out;
  const auto dataBytes = static_cast<uint32_t>(samples.size());
  PutTag(out, "RIFF");
  // The RIFF size counts "WAVE" and each chunk with its pad byte: 4 + 8 + 16 + 8 + data, plus 1
  // when data is odd, so 3 sample bytes give 40 and an image of 48 bytes.
  PutLe32(out, 4 + kChunkHeaderBytes + kPcmFormatBytes + kChunkHeaderBytes + dataBytes +
                   (dataBytes & 1));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe32(out, kPcmFormatBytes);
  PutLe16(out, format.wFormatTag);
  PutLe16(out, format.nChannels);
  PutLe32(out, format.nSamplesPerSec);
  PutLe32(out, format.nAvgBytesPerSec);
  PutLe16(out, format.nBlockAlign);
  PutLe16(out, format.wBitsPerSample);
  PutTag(out, "data");
  // The data chunk's size is the unpadded count; the pad byte follows the samples.
  PutLe32(out, dataBytes);
  out.insert(out.end(), samples.begin(), samples.end());
  if (dataBytes & 1) out.push_back(0);
  return out;
}

}  // namespace platform
