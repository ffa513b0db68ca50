#pragma once
// The hash behind the navigation cache: its file names (a hash of the input) and the checksum at the end
// of its files, public so that tools writing or checking cache files sum them the same way. A city's input
// and its mesh run to megabytes and are hashed on every load, so it takes eight bytes a step in four
// independent lanes instead of FNV-1a's one byte. Every step is a bijection of the lane, so a file that
// differs from the one summed in a single 8-byte word never sums the same. The result depends only on the
// bytes fed, not on how they were split between calls.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

class NavHash {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        length_ += n;
        if (buffered_ > 0) {
            const std::size_t take = n < kBlock - buffered_ ? n : kBlock - buffered_;
            std::memcpy(buffer_ + buffered_, p, take);
            buffered_ += take;
            p += take;
            n -= take;
            if (buffered_ < kBlock) return;
            block(buffer_);
            buffered_ = 0;
        }
        for (; n >= kBlock; n -= kBlock, p += kBlock)
            block(p);
        std::memcpy(buffer_, p, n);
        buffered_ = n;
    }
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }

    std::uint64_t finish() const {
        std::uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
        unsigned char last[kBlock] = {};
        std::memcpy(last, buffer_, buffered_);
        for (int k = 0; k < 4; ++k)
            lanes[k] = step(lanes[k], word(last + 8 * k));
        std::uint64_t h = length_;
        for (std::uint64_t lane : lanes)
            h = mix(h ^ lane) * kPrime;
        return mix(h);
    }

    static std::uint64_t of(const void* data, std::size_t n) {
        NavHash h;
        h.bytes(data, n);
        return h.finish();
    }

private:
    static constexpr std::size_t kBlock = 32;
    static constexpr std::uint64_t kPrime = 1099511628211ull;

    static std::uint64_t word(const unsigned char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    static std::uint64_t step(std::uint64_t lane, std::uint64_t w) {
        return std::rotl((lane ^ w) * kPrime, 29);
    }
    static std::uint64_t mix(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return h;
    }
    void block(const unsigned char* p) {
        for (int k = 0; k < 4; ++k)
            lanes_[k] = step(lanes_[k], word(p + 8 * k));
    }

    std::uint64_t lanes_[4] = {1469598103934665603ull, 0x9e3779b97f4a7c15ull, 0xbf58476d1ce4e5b9ull,
                               0x94d049bb133111ebull};
    unsigned char buffer_[kBlock] = {};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace engine
