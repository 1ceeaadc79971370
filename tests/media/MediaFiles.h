#pragma once
// Tiny but valid media files for content written by the tests: a PNG of one grey pixel and a PCM
// WAV of silence of a given length.

#include <cstdint>
#include <map>
#include <string>

namespace test {

namespace detail {
inline void Put32BE(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}
inline void Put32LE(std::string& s, uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}
inline void Put16LE(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
inline void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32BE(png, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    png += typed;
    Put32BE(png, Crc32(typed));
}
} // namespace detail

/// A 1×1 8-bit greyscale PNG.
inline std::string TinyPng(unsigned char grey = 0x80) {
    using namespace detail;
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Put32BE(ihdr, 1);
    Put32BE(ihdr, 1);
    ihdr += std::string("\x08\x00\x00\x00\x00", 5); // depth 8, greyscale, deflate, no filter, no interlace
    Chunk(png, "IHDR", ihdr);
    // zlib stream with one stored block holding the scanline: filter byte 0, then the pixel.
    std::string raw{'\0', static_cast<char>(grey)};
    std::string idat("\x78\x01\x01\x02\x00\xfd\xff", 7);
    idat += raw;
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32BE(idat, (b << 16) | a);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", "");
    return png;
}

/// A mono 8-bit PCM WAV of silence, `seconds` long at 8000 samples per second.
inline std::string SilentWav(float seconds) {
    using namespace detail;
    const uint32_t rate = 8000;
    auto samples = static_cast<uint32_t>(seconds * rate);
    std::string wav = "RIFF";
    Put32LE(wav, 36 + samples);
    wav += "WAVEfmt ";
    Put32LE(wav, 16);
    Put16LE(wav, 1); // PCM
    Put16LE(wav, 1); // mono
    Put32LE(wav, rate);
    Put32LE(wav, rate); // bytes per second
    Put16LE(wav, 1);    // block align
    Put16LE(wav, 8);    // bits per sample
    wav += "data";
    Put32LE(wav, samples);
    wav.append(samples, static_cast<char>(0x80));
    return wav;
}

} // namespace test
