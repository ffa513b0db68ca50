#pragma once
// Small pictures for the web tests, as bytes of real files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testweb {

// A two-by-one PNG: a red pixel, then a blue one.
inline const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0xff, 0x01, 0x0f, 0xf9, 0x03, 0xfd, 0x85, 0x11, 0x99, 0x76, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The same file with its header claiming 16000 x 16000 pixels (and the header's checksum made right):
// a gigabyte of pixels announced by a few dozen bytes.
inline std::vector<std::uint8_t> hugePng() {
    std::vector<std::uint8_t> png = kPng;
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, 16000);
    put(20, 16000);
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return png;
}

// A valid PNG of one colour and any size, its pixels stored uncompressed (the deflate "stored" block),
// so a test can make a real picture of exactly the size it needs.
inline std::vector<std::uint8_t> solidPng(std::uint32_t width, std::uint32_t height, std::uint8_t r,
                                          std::uint8_t g, std::uint8_t b) {
    auto crcOf = [](const std::uint8_t* p, std::size_t n) {
        std::uint32_t crc = 0xffffffffu;
        for (std::size_t i = 0; i < n; ++i) {
            crc ^= p[i];
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    std::vector<std::uint8_t> out = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a};
    auto be = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<std::uint8_t>(x >> (24 - 8 * i)));
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        be(out, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        out.insert(out.end(), typed.begin(), typed.end());
        be(out, crcOf(typed.data(), typed.size()));
    };
    std::vector<std::uint8_t> ihdr;
    be(ihdr, width);
    be(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    chunk("IHDR", ihdr);
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (std::uint32_t x = 0; x < width; ++x)
            raw.insert(raw.end(), {r, g, b});
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xff));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xff));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    std::uint32_t a = 1, bsum = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521u;
        bsum = (bsum + a) % 65521u;
    }
    be(z, (bsum << 16) | a);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

} // namespace testweb
