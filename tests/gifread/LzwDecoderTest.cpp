// The LZW decoder on raw image data: the corpus streams under any framing and
// any split into requests, buffer refills, hand-made code sequences for the
// corner cases of the string table, and input that ends or goes wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "gifread/LzwDecoder.h"
#include "platform/FileCalls.h"
#include "tests/doubles/FileFaults.h"
#include "tests/gifread/LzwRequest.h"
#include "tests/gifread/LzwStreams.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

constexpr uint8_t kUnwritten = 0xEE;

std::string Show(const std::vector<int32_t>& numbers) {
    std::string text;
    for (int32_t number : numbers) text += std::to_string(number) + " ";
    return text;
}

// A decoder over data written to a file of this test. Its record starts out
// filled with garbage, so nothing relies on memory StartDecoding left alone.
class StreamDecoder {
public:
    explicit StreamDecoder(const Bytes& data) : decoder_(std::make_unique<LzwDecoder>()) {
        const std::string path = TempPath("stream.bin");
        WriteBytes(path, data);
        std::memset(decoder_.get(), 0xA5, sizeof(LzwDecoder));
        decoder_->file = _lopen(path.c_str(), kOpenForReading);
    }
    ~StreamDecoder() { _lclose(decoder_->file); }

    int32_t start() { return StartDecoding(*decoder_).ok() ? 1 : 0; }
    LzwDecoder& decoder() { return *decoder_; }

private:
    std::unique_ptr<LzwDecoder> decoder_;
};

// Asks for total pixels in requests whose sizes cycle through requestSizes;
// empty (and a failure) when a request fails.
Bytes DecodeInRequests(LzwDecoder& decoder, size_t total, const std::vector<int32_t>& requestSizes) {
    Bytes pixels(total, kUnwritten);
    for (size_t at = 0, request = 0; at < total; ++request) {
        const int32_t count = static_cast<int32_t>(
            std::min<size_t>(requestSizes[request % requestSizes.size()], total - at));
        if (DecodeRequest(pixels.data() + at, count, decoder) != 1) {
            ADD_FAILURE() << "request " << request << " at pixel " << at << " fails";
            return {};
        }
        at += count;
    }
    return pixels;
}

// Every request's buffer, prefilled with kUnwritten, one after the other,
// and the last request's result (every earlier one must give 1).
struct Outcome {
    int32_t result;
    Bytes pixels;
};

Outcome Decode(const Bytes& framed, const std::vector<int32_t>& requests) {
    StreamDecoder stream(framed);
    if (stream.start() != 1) return {-1, {}};
    Outcome outcome = {1, {}};
    for (size_t i = 0; i < requests.size(); ++i) {
        Bytes buffer(static_cast<size_t>(requests[i]), kUnwritten);
        outcome.result = DecodeRequest(buffer.data(), requests[i], stream.decoder());
        outcome.pixels.insert(outcome.pixels.end(), buffer.begin(), buffer.end());
        if (i + 1 < requests.size() && outcome.result != 1) return {-2, outcome.pixels};
    }
    return outcome;
}

class LzwDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFileFaults(); }
    void TearDown() override { EXPECT_EQ(OpenHandleCount(), 0); }
};

const char* const kCorpusStreams[] = {"bricks-dither", "bricks-gray", "bricks-nodither"};

Bytes CorpusStream(const std::string& name) { return ReadBytes(CorpusPath("wuffs/" + name + ".indexes.giflzw")); }
Bytes CorpusIndexes(const std::string& name) { return ReadBytes(CorpusPath("wuffs/" + name + ".indexes")); }

TEST_F(LzwDecoderTest, CorpusStreamsDecodeUnderAnyFramingAndAnySplitIntoRequests) {
    const std::vector<std::vector<int32_t>> framings = {{255}, {1}, {2, 3, 5, 7}, {254, 1, 100}};
    // One pixel, a row (160), odd sizes, more than a row, the whole image.
    const std::vector<std::vector<int32_t>> requestings = {{1}, {160}, {7, 13, 1}, {333}, {19200}};
    for (const char* name : kCorpusStreams) {
        const Bytes raw = CorpusStream(name);
        const Bytes expected = CorpusIndexes(name);
        ASSERT_FALSE(raw.empty()) << name;
        ASSERT_EQ(expected.size(), 19200u) << name;
        for (const auto& framing : framings) {
            const Bytes framed = FrameSubBlocks(raw, framing);
            for (const auto& requesting : requestings) {
                ResetFileFaults();
                StreamDecoder stream(framed);
                ASSERT_EQ(stream.start(), 1);
                EXPECT_EQ(DecodeInRequests(stream.decoder(), expected.size(), requesting), expected)
                    << name << ", sub-blocks " << Show(framing) << ", requests " << Show(requesting);
                // The minimum code size byte, then whole blocks of 8192 bytes.
                EXPECT_LE(FileCallCount(FileCall::kRead), 1 + static_cast<int>((framed.size() + 8191) / 8192));
            }
            // All pixels are out: what follows is the end code.
            StreamDecoder stream(framed);
            ASSERT_EQ(stream.start(), 1);
            ASSERT_FALSE(DecodeInRequests(stream.decoder(), expected.size(), {19200}).empty());
            uint8_t after = kUnwritten;
            EXPECT_EQ(DecodeRequest(&after, 1, stream.decoder()), 1) << name;
            EXPECT_EQ(after, kUnwritten) << name;
        }
    }
}

TEST_F(LzwDecoderTest, RefillsCutAtAnyByteDecodeAsIfTheDataWereContiguous) {
    const Bytes expected = CorpusIndexes("bricks-nodither");
    const Bytes raw = CorpusStream("bricks-nodither");
    for (const auto& framing : std::vector<std::vector<int32_t>>{{255}, {1}, {3}}) {
        const Bytes framed = FrameSubBlocks(raw, framing);
        for (int cut : {1, 2, 3, 4, 5, 255, 256, 257, 4097, 8191}) {
            ResetFileFaults();
            ShortReadNth(2, cut);  // the first block read; read 1 is the minimum code size byte
            StreamDecoder stream(framed);
            ASSERT_EQ(stream.start(), 1);
            EXPECT_EQ(DecodeInRequests(stream.decoder(), expected.size(), {160}), expected)
                << "first block cut to " << cut << " bytes, sub-blocks of " << framing[0];
        }
    }
}

struct CodeCase {
    const char* name;
    Codes codes;  // at minimum code size 2: literals 0 to 3, clear 4, end 5, entries from 6
    std::vector<int32_t> requests;
    int32_t result;
    Bytes pixels;
};

constexpr uint8_t U = kUnwritten;

TEST_F(LzwDecoderTest, StringTableCornerCases) {
    const CodeCase cases[] = {
        {"literals", {4, 1, 2, 3, 0, 5}, {4}, 1, {1, 2, 3, 0}},
        {"no leading clear code decodes as if one led", {1, 2, 6, 5}, {4}, 1, {1, 2, 1, 2}},
        {"a code naming the entry it defines, after a string", {4, 1, 2, 6, 8, 5}, {7}, 1, {1, 2, 1, 2, 1, 2, 1}},
        {"a code naming the entry it defines, after a literal", {4, 3, 6, 7, 5}, {6}, 1, {3, 3, 3, 3, 3, 3}},
        {"two clear codes in a row", {4, 4, 1, 2, 6, 5}, {4}, 1, {1, 2, 1, 2}},
        {"a clear code forgets the entries", {4, 1, 2, 6, 4, 3, 3, 6, 5}, {8}, 1, {1, 2, 1, 2, 3, 3, 3, 3}},
        {"a string split across requests", {4, 1, 2, 6, 7, 5}, {1, 3, 1, 1}, 1, {1, 2, 1, 2, 2, 1}},
        {"a request for no pixels", {4, 1, 5}, {0, 1}, 1, {1}},
        {"an end code mid-request leaves the rest", {4, 1, 2, 5}, {5}, 1, {1, 2, U, U, U}},
        {"an end code after a string leaves the rest", {4, 1, 2, 6, 5}, {14}, 1,
         {1, 2, 1, 2, U, U, U, U, U, U, U, U, U, U}},
        {"a failure after a string leaves the rest", {4, 1, 2, 6, 9}, {14}, 0,
         {1, 2, 1, 2, U, U, U, U, U, U, U, U, U, U}},
        {"a failure after strings whose stores overlap leaves the rest", {4, 1, 1, 7, 8, 15}, {20}, 0,
         {1, 1, 1, 1, 1, 1, 1, U, U, U, U, U, U, U, U, U, U, U, U, U}},
        {"codes after an end code decode on", {4, 1, 5, 2, 7, 5}, {2, 3}, 1, {1, U, 2, 1, 2}},
        {"an entry above the end code first after a clear", {4, 6}, {2}, 0, {U, U}},
        {"an entry above the end code first of all", {7, 5}, {2}, 0, {U, U}},
        {"an entry beyond the one being defined", {4, 1, 2, 6, 9}, {5}, 0, {1, 2, 1, 2, U}},
        {"the entry being defined with no previous code", {4, 5, 6}, {1, 1}, 0, {U, U}},
        {"an undefined entry with no previous code", {4, 5, 7}, {1, 1}, 0, {U, U}},
        {"the entry skipped by the first code after an end code", {4, 5, 1, 6}, {1, 2}, 0, {U, 1, U}},
        {"the entry skipped after an end code first of all", {5, 1, 6}, {1, 2}, 0, {U, 1, U}},
    };
    for (const CodeCase& c : cases) {
        const Outcome outcome = Decode(FrameSubBlocks(PackCodes(2, c.codes), {255}), c.requests);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.pixels, c.pixels) << c.name;
    }
}

TEST_F(LzwDecoderTest, RequestForNoPixelsReadsNothing) {
    StreamDecoder stream(FrameSubBlocks(PackCodes(2, {4, 1, 5}), {255}));
    ASSERT_EQ(stream.start(), 1);
    EXPECT_EQ(DecodeRequest(nullptr, 0, stream.decoder()), 1);
    EXPECT_EQ(FileCallCount(FileCall::kRead), 1);
}

TEST_F(LzwDecoderTest, MinimumCodeSizeMustBeOneToEight) {
    for (uint8_t size : {0, 9, 12, 255}) {
        StreamDecoder stream({size, 1, 0, 0});
        EXPECT_EQ(stream.start(), 0) << int{size};
    }
    StreamDecoder empty({});
    EXPECT_EQ(empty.start(), 0);

    // Clear 2 and the first code after it in 2 bits, then 3-bit codes: 1, 0,
    // entry 4 ("1 0") and the end code 3.
    const Bytes sizeOne = {0x01, 0x02, 0x06, 0x0E, 0x00};
    EXPECT_EQ(FrameSubBlocks(PackCodes(1, {2, 1, 0, 4, 3}), {255}), sizeOne);
    const Outcome outcome = Decode(sizeOne, {5});
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.pixels, (Bytes{1, 0, 1, 0, U}));
}

// The test image: clear, 1, 2 and the end code at 9 bits, in 5 bytes.
Bytes NineBitCodes() { return PackCodes(8, {256, 1, 2, 257}); }

TEST_F(LzwDecoderTest, InputEndingInsideACodeFails) {
    const Bytes raw = NineBitCodes();
    ASSERT_EQ(raw.size(), 6u);
    // After 3 bytes the clear code and code 1 are whole; code 2 lacks 3 bits.
    const Bytes firstThree = {8, 3, raw[1], raw[2], raw[3]};
    Bytes emptySubBlockMidCode = firstThree;
    const Bytes rest = {0, 2, raw[4], raw[5], 0};
    emptySubBlockMidCode.insert(emptySubBlockMidCode.end(), rest.begin(), rest.end());

    for (const Bytes& data : {emptySubBlockMidCode, firstThree}) {
        const Outcome outcome = Decode(data, {3});
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.pixels, (Bytes{1, U, U}));
    }
    EXPECT_EQ(Decode(FrameSubBlocks(raw, {3}), {3}).pixels, (Bytes{1, 2, U}));
}

TEST_F(LzwDecoderTest, FailedReadFails) {
    FailNth(FileCall::kRead, 2);
    EXPECT_EQ(Decode(FrameSubBlocks(NineBitCodes(), {255}), {2}).result, 0);
}

// 4391 literals define entries 6 to 4095 and then 300 more that no code can
// name; the width stays at 12 bits. Codes 4095, 6 and 2000 still name the
// first definitions, and a clear code at 12 bits starts over at 3 bits.
TEST_F(LzwDecoderTest, StreamRunningOnPastTheLastEntryWithoutAClearCode) {
    Codes codes = {4};
    Bytes expected;
    for (int32_t i = 0; i < 4091 + 300; ++i) {
        const int32_t literal = (i * 5 + i / 7) % 4;
        codes.push_back(literal);
        expected.push_back(static_cast<uint8_t>(literal));
    }
    const Bytes literals = expected;
    for (int32_t entry : {4095, 6, 2000}) {
        codes.push_back(entry);
        expected.push_back(literals[entry - 6]);
        expected.push_back(literals[entry - 5]);
    }
    codes.insert(codes.end(), {4, 1, 2, 6, 5});
    expected.insert(expected.end(), {1, 2, 1, 2});

    StreamDecoder stream(FrameSubBlocks(PackCodes(2, codes), {255}));
    ASSERT_EQ(stream.start(), 1);
    EXPECT_EQ(DecodeInRequests(stream.decoder(), expected.size(), {97}), expected);
    uint8_t after = kUnwritten;
    EXPECT_EQ(DecodeRequest(&after, 1, stream.decoder()), 1);
    EXPECT_EQ(after, kUnwritten);
}

// At minimum code size 1 each code names the entry it defines, so entry e
// holds e - 2 zeros and entry 4095 the longest string there can be, 4093
// pixels; named once more it fills the stack as far as it ever goes.
TEST_F(LzwDecoderTest, LongestStringsDecode) {
    Codes codes = {2, 0};
    size_t total = 1;
    for (int32_t entry = 4; entry <= 4095; ++entry) {
        codes.push_back(entry);
        total += entry - 2;
    }
    codes.insert(codes.end(), {4095, 3});
    total += 4093;

    StreamDecoder stream(FrameSubBlocks(PackCodes(1, codes), {255}));
    ASSERT_EQ(stream.start(), 1);
    const Bytes pixels = DecodeInRequests(stream.decoder(), total, {4093, 1, 4094, 65536});
    ASSERT_EQ(pixels.size(), total);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<std::ptrdiff_t>(total));
    uint8_t after = kUnwritten;
    EXPECT_EQ(DecodeRequest(&after, 1, stream.decoder()), 1);
    EXPECT_EQ(after, kUnwritten);
}

}  // namespace
}  // namespace quorlan::testing
