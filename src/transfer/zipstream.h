#pragma once
// The input, bit reader and output window shared by the ZIP decoders.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace nv::zip {

// Compressed bytes of one entry, read in 2048-byte refills and never past
// the entry's compressed size.
class ZipInput {
public:
    static constexpr std::size_t kBufferSize = 2048;
    ZipInput(std::FILE* file, std::uint32_t compressedSize, std::function<void(std::uint64_t)> onRefill)
        : file_(file), remaining_(compressedSize), onRefill_(std::move(onRefill)) {}

    // Makes the next bytes available; 0 at the end of the entry's data.
    std::size_t Refill();
    int Byte() {
        if (pos_ == len_ && Refill() == 0) return -1;
        return buf_[pos_++];
    }
    const unsigned char* Data() const { return buf_ + pos_; }
    std::size_t Available() const { return len_ - pos_; }
    void Consume(std::size_t n) { pos_ += n; }
    bool ReadError() const { return readError_; }
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    std::FILE* file_;
    std::uint64_t remaining_;
    std::function<void(std::uint64_t)> onRefill_;
    unsigned char buf_[kBufferSize];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t bytesRead_ = 0;
    bool readError_ = false;
};

// Bits LSB first. Past the end it gives zero bits and remembers that real
// data ran out, so a truncated stream is told from a complete one.
class BitReader {
public:
    explicit BitReader(ZipInput& in) : in_(in) {}
    std::uint32_t Peek(int n) {
        Fill(n);
        return static_cast<std::uint32_t>(buf_ & ((std::uint64_t{1} << n) - 1));
    }
    void Drop(int n) {
        buf_ >>= n;
        count_ -= n;
        if (count_ < padded_) {
            overrun_ = true;
            padded_ = count_;
        }
    }
    std::uint32_t Bits(int n) {
        const std::uint32_t v = Peek(n);
        Drop(n);
        return v;
    }
    bool Overrun() const { return overrun_; }

private:
    void Fill(int n) {
        while (count_ < n) {
            int b = in_.Byte();
            if (b < 0) {
                b = 0;
                padded_ += 8;
            }
            buf_ |= static_cast<std::uint64_t>(b) << count_;
            count_ += 8;
        }
    }
    ZipInput& in_;
    std::uint64_t buf_ = 0;
    int count_ = 0;
    int padded_ = 0;
    bool overrun_ = false;
};

// The 32 KiB sliding window; flushed to the output file whenever it is full
// and at the end, with the CRC taken over every flushed byte.
class ZipOutput {
public:
    static constexpr std::size_t kWindow = 32768;
    ZipOutput(int fd, std::uint32_t limit) : fd_(fd), limit_(limit), window_(kWindow, 0) {}

    void Put(unsigned char c) {
        if (total_ >= limit_) {
            overflow_ = true;
            return;
        }
        window_[pos_++] = c;
        ++total_;
        if (pos_ == kWindow) Flush();
    }
    // Copies length bytes from distance back; the window reads as zeros before the start.
    void Copy(std::uint32_t distance, std::uint32_t length) {
        for (std::uint32_t i = 0; i < length && !overflow_; ++i) Put(window_[(pos_ - distance) & (kWindow - 1)]);
    }
    void Flush();
    // Raw bytes (stored entries), flushed at once.
    void Write(const unsigned char* data, std::size_t n);

    unsigned char* Free() { return window_.data() + pos_; }
    std::size_t FreeSize() const { return kWindow - pos_; }
    // Accounts n bytes written into Free() by another decoder.
    void Produced(std::size_t n);

    std::uint64_t Total() const { return total_; }
    std::uint32_t Limit() const { return limit_; }
    std::uint32_t Crc() const { return crc_; }
    bool WriteError() const { return writeError_; }
    bool Overflow() const { return overflow_; }
    bool Failed() const { return writeError_ || overflow_; }

private:
    int fd_;
    std::uint32_t limit_;
    std::vector<unsigned char> window_;
    std::size_t pos_ = 0;
    std::size_t flushed_ = 0;  // window position written so far
    std::uint64_t total_ = 0;
    std::uint32_t crc_ = 0;
    bool writeError_ = false;
    bool overflow_ = false;
};

// The legacy decoders, run until the declared size is written; false for
// bad data. They also stop when aborted is set or the output failed, leaving
// the reason to the caller.
bool Unshrink(BitReader& in, ZipOutput& out, const bool& aborted);
bool Unreduce(BitReader& in, ZipOutput& out, int factor, const bool& aborted);
bool Explode(BitReader& in, ZipOutput& out, std::uint16_t flags, std::uint32_t compressedSize, const bool& aborted);

}  // namespace nv::zip
