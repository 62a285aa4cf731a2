// Decoders of the old ZIP methods: shrunk (LZW with partial clearing),
// reduced (follower sets and DLE-coded matches) and imploded (Shannon-Fano
// trees over a 4K or 8K window).
#include <array>
#include <cstring>

#include "transfer/zipstream.h"

namespace nv::zip {

namespace {

// The decoder loops check this once per symbol and return true when it holds, so an abort or a
// failed output is told apart from bad data only by the caller, through aborted and out.Failed().
bool Stopped(const ZipOutput& out, const bool& aborted) {
    return aborted || out.Failed();
}

}  // namespace

// --- shrunk -----------------------------------------------------------------------------

bool Unshrink(BitReader& in, ZipOutput& out, const bool& aborted) {
    // Codes go up to 13 bits, so the table has 8192 slots; 0 to 255 are the literal bytes and 256
    // is the control code, so the first code defined is 257.
    constexpr int kCodes = 8192;
    constexpr int kControl = 256;
    std::vector<std::uint16_t> prefix(kCodes, 0);
    std::vector<unsigned char> suffix(kCodes, 0);
    std::vector<bool> used(kCodes, false);
    // One slot more than kCodes, because expand pushes up to kCodes suffixes before it stops, then
    // the root byte.
    std::vector<unsigned char> stack(kCodes + 1);
    for (int c = 0; c < 256; ++c) {
        used[c] = true;
        suffix[c] = static_cast<unsigned char>(c);
    }
    int bits = 9;
    int freeCode = 257;
    // An entry declared empty reads no bits at all, so even a zero-length compressed stream
    // decodes.
    if (out.Limit() == 0) return true;

    // The string of code, reversed into stack; its length, or 0 for a broken chain.
    auto expand = [&](int code) -> int {
        int n = 0;
        // The chain is followed back through prefix until it reaches a literal byte; reaching 256
        // instead means a code that was never properly defined.
        while (code > kControl) {
            if (n >= kCodes) return 0;  // a cycle: only a corrupt stream builds one
            stack[n++] = suffix[code];
            code = prefix[code];
        }
        if (code == kControl) return 0;
        stack[n++] = static_cast<unsigned char>(code);
        return n;
    };

    // The first code has no previous string to extend, so it must be a literal and is written
    // directly.
    int prev = static_cast<int>(in.Bits(bits));
    if (in.Overrun() || prev >= 256) return false;
    out.Put(static_cast<unsigned char>(prev));

    while (out.Total() < out.Limit()) {
        if (Stopped(out, aborted)) return true;
        const int code = static_cast<int>(in.Bits(bits));
        if (in.Overrun()) return false;
        if (code == kControl) {
            const std::uint32_t sub = in.Bits(bits);
            if (in.Overrun()) return false;
            if (sub == 1) {
                // Widening past 13 bits would index beyond the table, so a sixth widening request
                // is bad data.
                if (bits >= 13) return false;
                ++bits;
            } else if (sub == 2) {
                // Partial clearing: every code that no other code extends is freed.
                std::vector<bool> isPrefix(kCodes, false);
                // Codes 0 to 256 are never freed because both scans start at 257; afterwards
                // freeCode restarts at the lowest freed slot.
                for (int c = 257; c < kCodes; ++c)
                    if (used[c]) isPrefix[prefix[c]] = true;
                for (int c = 257; c < kCodes; ++c)
                    if (used[c] && !isPrefix[c]) used[c] = false;
                freeCode = 257;
                while (freeCode < kCodes && used[freeCode]) ++freeCode;
            } else {
                return false;
            }
            continue;
        }
        int n;
        unsigned char first;
        // A code not yet in the table is only valid as the very next free code: if prev expands to
        // "ab", the output is "aba", because stack holds the string reversed and stack[n-1] is its
        // first byte.
        if (!used[code]) {
            // The code being defined right now: the previous string plus its first byte.
            if (code != freeCode) return false;
            n = expand(prev);
            if (n == 0) return false;
            first = stack[n - 1];
            for (int i = n - 1; i >= 0; --i) out.Put(stack[i]);
            out.Put(first);
        } else {
            n = expand(code);
            if (n == 0) return false;
            first = stack[n - 1];
            for (int i = n - 1; i >= 0; --i) out.Put(stack[i]);
        }
        // Each code read defines the next free code as prev's string plus the first byte of this
        // output; once all 8192 slots are used, nothing is added until a partial clear frees some.
        if (freeCode < kCodes) {
            prefix[freeCode] = static_cast<std::uint16_t>(prev);
            suffix[freeCode] = first;
            used[freeCode] = true;
            while (freeCode < kCodes && used[freeCode]) ++freeCode;
        }
        prev = code;
    }
    return true;
}

// --- reduced ----------------------------------------------------------------------------

namespace {

// Bits of a follower index for a set of n bytes.
int FollowerBits(int n) {
    // The smallest width of at least one bit that can index n followers: n = 1 gives 1, n = 5
    // gives 3.
    int b = 1;
    while ((1 << b) < n) ++b;
    return b;
}

}  // namespace

bool Unreduce(BitReader& in, ZipOutput& out, int factor, const bool& aborted) {
    constexpr unsigned char kDle = 144;
    std::array<std::array<unsigned char, 64>, 256> followers{};
    std::array<int, 256> count{};
    // The sets are stored from byte 255 down to 0, each as a 6-bit count (0 to 63) then its bytes;
    // overrun is checked once after all of them are read.
    for (int j = 255; j >= 0; --j) {
        count[j] = static_cast<int>(in.Bits(6));
        for (int i = 0; i < count[j]; ++i) followers[j][i] = static_cast<unsigned char>(in.Bits(8));
    }
    if (in.Overrun()) return false;
    // The low bits of the byte after DLE hold the length and the rest feed the distance; factor 2
    // gives a mask of 0x3F and leaves 2 distance bits.
    const int lengthMask = 0xFF >> factor;
    int last = 0;
    int state = 0;
    int length = 0;
    int v = 0;
    while (out.Total() < out.Limit()) {
        if (Stopped(out, aborted)) return true;
        int c;
        // A byte with an empty follower set is always followed by an 8-bit literal; otherwise a 1
        // bit flags a literal and a 0 bit a follower index.
        if (count[last] == 0 || in.Bits(1) == 1) {
            c = static_cast<int>(in.Bits(8));
        } else {
            const int index = static_cast<int>(in.Bits(FollowerBits(count[last])));
            if (index >= count[last]) return false;
            c = followers[last][index];
        }
        if (in.Overrun()) return false;
        // Every decoded byte, including DLE and length or distance bytes, becomes the context for
        // choosing the next follower set.
        last = c;
        // States: 0 plain bytes, 1 just after DLE, 2 an extra length byte, 3 the low distance
        // byte.
        switch (state) {
        case 0:
            if (c != kDle)
                out.Put(static_cast<unsigned char>(c));
            else
                state = 1;
            break;
        case 1:
            if (c == 0) {
                out.Put(kDle);
                state = 0;
            } else {
                v = c;
                length = v & lengthMask;
                // Only a saturated length field takes an extra length byte: with factor 2, v =
                // 0x7F gives length 63 and state 2.
                state = length == lengthMask ? 2 : 3;
            }
            break;
        case 2:
            length += c;
            state = 3;
            break;
        default: {
            // With factor 2 and v = 0xC5, length is 5 and the high distance bits are 3, so the
            // copy is 8 bytes from 3*256 + c + 1 back.
            const std::uint32_t distance = static_cast<std::uint32_t>(((v >> (8 - factor)) << 8) + c + 1);
            out.Copy(distance, static_cast<std::uint32_t>(length + 3));
            state = 0;
            break;
        }
        }
    }
    return true;
}

// --- imploded ---------------------------------------------------------------------------

namespace {

// A Shannon-Fano tree: canonical codes from the bit lengths, read from the
// stream with every bit inverted. Short codes come from one table lookup,
// longer ones bit by bit.
class SfTree {
public:
    bool Build(const std::vector<int>& lengths, int lookupBits) {
        lookup_ = lookupBits;
        count_.fill(0);
        for (int len : lengths) ++count_[len];
        // Kraft check: left counts unused codes at each length and must end at exactly 0; lengths
        // {1,2,2} leave 1, then 0.
        int left = 1;
        for (int len = 1; len <= 16; ++len) {
            left <<= 1;
            left -= count_[len];
            if (left < 0) return false;  // over-subscribed
        }
        if (left != 0) return false;  // incomplete
        std::array<int, 17> offs{};
        // offs gives where each length starts in symbols_, so symbols end up sorted by code
        // length, then by symbol number.
        for (int len = 1; len < 16; ++len) offs[len + 1] = offs[len] + count_[len];
        symbols_.assign(lengths.size(), 0);
        for (std::size_t s = 0; s < lengths.size(); ++s) symbols_[offs[lengths[s]]++] = static_cast<int>(s);

        table_.assign(std::size_t{1} << lookup_, Entry{});
        int code = 0;
        int index = 0;
        for (int len = 1; len <= 16; ++len) {
            // Canonical codes count up within a length and shift left between lengths; index
            // advances even for codes too long for the table, keeping it aligned with symbols_.
            for (int k = 0; k < count_[len]; ++k, ++code, ++index) {
                if (len > lookup_) continue;
                // the stream bits of this code, first bit lowest, inverted
                int pattern = 0;
                for (int b = 0; b < len; ++b) pattern |= (((code >> (len - 1 - b)) & 1) ^ 1) << b;
                // Every table entry whose low len bits equal the pattern decodes to this symbol,
                // whatever the following bits are.
                for (int fill = pattern; fill < (1 << lookup_); fill += 1 << len)
                    table_[fill] = Entry{static_cast<std::int16_t>(symbols_[index]), static_cast<std::uint8_t>(len)};
            }
            code <<= 1;
        }
        return true;
    }

    int Decode(BitReader& in) const {
        // Peek only looks ahead, so just the matched code's length is dropped; near the end, the
        // padding zero bits only mark an overrun once they are actually dropped.
        const Entry e = table_[in.Peek(lookup_)];
        if (e.length != 0) {
            in.Drop(e.length);
            return e.symbol;
        }
        // Slow path: the code is compared, one bit at a time, with the first canonical code of
        // each length; -1 makes every caller fail the entry.
        int code = 0;
        int first = 0;
        int index = 0;
        for (int len = 1; len <= 16; ++len) {
            code |= static_cast<int>(in.Bits(1) ^ 1);
            const int count = count_[len];
            if (code < first + count) return symbols_[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        return -1;
    }

private:
    struct Entry {
        std::int16_t symbol = 0;
        std::uint8_t length = 0;  // 0: longer than the lookup
    };
    int lookup_ = 7;
    std::array<int, 17> count_{};
    std::vector<int> symbols_;
    std::vector<Entry> table_;
};

bool ReadTree(BitReader& in, int symbols, int lookupBits, SfTree& tree) {
    // The tree's lengths are stored run-length coded: byte 0x23 means three symbols of length 4;
    // the runs must cover exactly symbols entries.
    const int bytes = static_cast<int>(in.Bits(8)) + 1;
    std::vector<int> lengths;
    lengths.reserve(symbols);
    for (int i = 0; i < bytes; ++i) {
        const int b = static_cast<int>(in.Bits(8));
        const int length = (b & 0x0F) + 1;
        const int repeat = (b >> 4) + 1;
        if (static_cast<int>(lengths.size()) + repeat > symbols) return false;
        lengths.insert(lengths.end(), repeat, length);
    }
    if (in.Overrun() || static_cast<int>(lengths.size()) != symbols) return false;
    return tree.Build(lengths, lookupBits);
}

}  // namespace

bool Explode(BitReader& in, ZipOutput& out, std::uint16_t flags, std::uint32_t compressedSize, const bool& aborted) {
    // Flag 2 selects the 8K window (7 raw low distance bits instead of 6); flag 4 adds a literal
    // tree and raises the minimum match to 3.
    const bool bigWindow = (flags & 2) != 0;
    const bool literalTree = (flags & 4) != 0;
    SfTree literals, lengths, distances;
    if (literalTree && !ReadTree(in, 256, 9, literals)) return false;
    if (!ReadTree(in, 64, 7, lengths)) return false;
    // The compressed size only sets the lookup table's width; the decoded symbols are the same.
    if (!ReadTree(in, 64, compressedSize > 200000 ? 8 : 7, distances)) return false;
    const int minLength = literalTree ? 3 : 2;
    const int lowBits = bigWindow ? 7 : 6;
    while (out.Total() < out.Limit()) {
        if (Stopped(out, aborted)) return true;
        if (in.Bits(1) != 0) {
            const int c = literalTree ? literals.Decode(in) : static_cast<int>(in.Bits(8));
            if (c < 0) return false;
            out.Put(static_cast<unsigned char>(c));
        } else {
            const std::uint32_t low = in.Bits(lowBits);
            const int high = distances.Decode(in);
            int length = lengths.Decode(in);
            if (high < 0 || length < 0) return false;
            // Length symbol 63 takes 8 more bits; with no literal tree, symbol 10 copies 12 bytes,
            // and in the 8K window high 3 and low 5 give distance (3<<7 | 5) + 1 = 390.
            if (length == 63) length += static_cast<int>(in.Bits(8));
            const std::uint32_t distance = ((static_cast<std::uint32_t>(high) << lowBits) | low) + 1;
            out.Copy(distance, static_cast<std::uint32_t>(length + minLength));
        }
        // A stream that runs out mid-symbol is caught after each literal or match, before its
        // output counts as complete.
        if (in.Overrun()) return false;
    }
    return true;
}

}  // namespace nv::zip
