// SAP record format (machine/sap.h): the CRC against its published check
// value and a bitwise model, record placement, and the order of the
// checks a drive applies to a record it reads.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "machine/sap.h"

namespace {

// CRC-16/MCRF4XX one bit at a time, the textbook way, to hold the
// four-bit table against.
uint16_t crc_bitwise(const uint8_t *data, size_t n, uint16_t crc = 0xFFFF)
{
    // Each byte is folded into the low end of the register and shifted out to the right, the
    // reflected form, so 0x8408 is the polynomial 0x1021 with its bits reversed. Nothing is
    // inverted at the end, which is why the result can be passed back in as crc to continue over
    // more data.
    for (size_t i = 0; i < n; i++) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; bit++)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

std::vector<uint8_t> random_bytes(size_t n, unsigned seed)
{
    // A fixed seed gives the same bytes on every run and platform, as the standard fixes the
    // output of mt19937, so a failure can be reproduced.
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto &b : v) b = uint8_t(rng());
    return v;
}

}  // namespace

TEST(SapCrc, CheckValueOf123456789)
{
    const char *check = "123456789";
    // The length 9 leaves the string's terminating NUL out of the CRC.
    EXPECT_EQ(sap_crc16(reinterpret_cast<const uint8_t *>(check), 9), 0x6F91);
}

TEST(SapCrc, MatchesBitwiseModelAndChains)
{
    // 0 must return the starting value untouched, and 260 is the length a record's CRC covers: 4
    // leading bytes and 256 of data.
    for (size_t n : { 0, 1, 2, 15, 16, 17, 260, 1000 }) {
        std::vector<uint8_t> v = random_bytes(n, unsigned(n));
        EXPECT_EQ(sap_crc16(v.data(), n), crc_bitwise(v.data(), n)) << n;
        // For n of 0 and 1 the first half is empty, so the inner call must hand on the default
        // start value. 17 splits into 8 and 9 bytes.
        size_t half = n / 2;
        EXPECT_EQ(sap_crc16(v.data() + half, n - half, sap_crc16(v.data(), half)),
                  crc_bitwise(v.data(), n)) << n;
    }
}

TEST(SapLayout, RecordOffsets)
{
    // An offset is the 66 header bytes plus 262 for each record before it. Track 20 sector 2 has
    // 20 * 16 + 1 = 321 before it: 321 * 262 + 66 = 84168.
    struct { int track, sector; long offset; } cases[] = {
        {  0,  1,     66 },
        {  0,  2,    328 },
        {  0, 16,   3996 },
        {  1,  1,   4258 },
        { 20,  2,  84168 },
        { 39, 16, 167484 },
    };
    for (auto c : cases)
        EXPECT_EQ(sap_record_offset(c.track, c.sector), c.offset) << c.track << "/" << c.sector;
    // Sectors count from 1, so the constant is 66 - 262 = -196, and 4192 is one track of 16 * 262
    // bytes.
    for (int t = 0; t < SAP_TRACKS; t++)
        for (int s = 1; s <= SAP_SECTORS; s++)
            ASSERT_EQ(sap_record_offset(t, s), t * 4192L + s * 262L - 196);
    EXPECT_EQ(sap_record_offset(39, 16) + SAP_RECORD_SIZE, SAP_IMAGE_SIZE);
    EXPECT_EQ(SAP_IMAGE_SIZE, 167746);
}

TEST(SapLayout, SectorRange)
{
    // The two accepted pairs are the corners of the range, and each refused pair oversteps a
    // single bound.
    EXPECT_TRUE(sap_sector_valid(0, 1));
    EXPECT_TRUE(sap_sector_valid(39, 16));
    EXPECT_FALSE(sap_sector_valid(0, 0));
    EXPECT_FALSE(sap_sector_valid(40, 1));
    EXPECT_FALSE(sap_sector_valid(0, 17));
    EXPECT_FALSE(sap_sector_valid(-1, 1));
}

TEST(SapHeader, SignatureByteForByte)
{
    uint8_t header[SAP_HEADER_SIZE];
    sap_header_write(header);
    EXPECT_EQ(header[0], 0x01);
    EXPECT_TRUE(sap_header_check(header));
    // Despite its name, wrong keeps the valid first byte. It has to go back before the loop, or
    // the leftover 0x02 would get every later header refused whichever byte was changed.
    uint8_t wrong = header[0];
    header[0] = 0x02;
    EXPECT_FALSE(sap_header_check(header));
    header[0] = wrong;
    for (int i = 1; i < SAP_HEADER_SIZE; i++) {
        // In an ASCII letter 0x20 is the case bit, so a comparison that ignores case would fail
        // here. The second XOR restores the byte.
        header[i] ^= 0x20;
        ASSERT_FALSE(sap_header_check(header)) << "byte " << i;
        header[i] ^= 0x20;
    }
}

TEST(SapRecord, EncodeLayoutAndRoundTrip)
{
    std::vector<uint8_t> data = random_bytes(SAP_SECTOR_SIZE, 7);
    uint8_t record[SAP_RECORD_SIZE];
    sap_record_encode(record, 12, 5, data.data());
    EXPECT_EQ(record[SAP_REC_FORMAT], 0);
    EXPECT_EQ(record[SAP_REC_PROTECTION], 0);
    EXPECT_EQ(record[SAP_REC_TRACK], 12);
    EXPECT_EQ(record[SAP_REC_SECTOR], 5);
    for (int i = 0; i < SAP_SECTOR_SIZE; i++)
        ASSERT_EQ(record[SAP_REC_DATA + i], data[i] ^ 0xB3);
    // CRC of the four leading bytes and the plain data, high byte first.
    std::vector<uint8_t> covered(record, record + 4);
    // The CRC is taken over the data before the XOR with 0xB3. Running it over the stored bytes
    // gives another value.
    covered.insert(covered.end(), data.begin(), data.end());
    uint16_t crc = crc_bitwise(covered.data(), covered.size());
    EXPECT_EQ(record[SAP_REC_CRC], crc >> 8);
    EXPECT_EQ(record[SAP_REC_CRC + 1], crc & 0xFF);

    uint8_t back[SAP_SECTOR_SIZE];
    ASSERT_EQ(sap_record_decode(record, 12, 5, back), SAP_RECORD_OK);
    EXPECT_EQ(0, memcmp(back, data.data(), SAP_SECTOR_SIZE));
}

TEST(SapRecord, DecodeRefusalsLeaveDataAlone)
{
    std::vector<uint8_t> data = random_bytes(SAP_SECTOR_SIZE, 9);
    uint8_t good[SAP_RECORD_SIZE];
    sap_record_encode(good, 3, 9, data.data());

    // A record rebuilt with another format byte and a matching CRC.
    auto with_format = [&](uint8_t format) {
        std::vector<uint8_t> r(good, good + SAP_RECORD_SIZE);
        r[SAP_REC_FORMAT] = format;
        // The CRC is made to match the new format byte, so that a refusal can come from the format
        // check alone.
        uint16_t crc = sap_crc16(data.data(), SAP_SECTOR_SIZE, sap_crc16(r.data(), 4));
        r[SAP_REC_CRC] = uint8_t(crc >> 8);
        r[SAP_REC_CRC + 1] = uint8_t(crc);
        return r;
    };
    std::vector<uint8_t> swapped(good, good + SAP_RECORD_SIZE);
    // This is a fault only while the two CRC bytes differ, which the data from seed 9 provides.
    // Check that again if the seed changes.
    std::swap(swapped[SAP_REC_CRC], swapped[SAP_REC_CRC + 1]);
    std::vector<uint8_t> flipped(good, good + SAP_RECORD_SIZE);
    flipped[SAP_REC_DATA + 100] ^= 0x01;
    // Two faults at once: the sector field says 10 where 9 is asked for, and the CRC is wrong. The
    // expected result shows which check comes first.
    std::vector<uint8_t> misplaced_and_bad = swapped;
    misplaced_and_bad[SAP_REC_SECTOR] = 10;

    struct { const char *name; std::vector<uint8_t> record; int track, sector; SapRecordCheck expect; } cases[] = {
        { "sound",               std::vector<uint8_t>(good, good + SAP_RECORD_SIZE), 3, 9, SAP_RECORD_OK },
        { "other track asked",   std::vector<uint8_t>(good, good + SAP_RECORD_SIZE), 4, 9, SAP_RECORD_MISPLACED },
        { "other sector asked",  std::vector<uint8_t>(good, good + SAP_RECORD_SIZE), 3, 1, SAP_RECORD_MISPLACED },
        { "place before CRC",    misplaced_and_bad, 3, 9, SAP_RECORD_MISPLACED },
        { "CRC bytes swapped",   swapped, 3, 9, SAP_RECORD_BAD_CRC },
        { "one data bit",        flipped, 3, 9, SAP_RECORD_BAD_CRC },
        { "format byte 4",       with_format(4), 3, 9, SAP_RECORD_BAD_FORMAT },
        { "format byte 5",       with_format(5), 3, 9, SAP_RECORD_BAD_FORMAT },
        { "format byte 3",       with_format(3), 3, 9, SAP_RECORD_OK },
    };
    for (auto &c : cases) {
        uint8_t out[SAP_SECTOR_SIZE];
        // The fill makes any byte written by a refused decode visible. An accepted decode
        // overwrites it, so that case is left out of the comparison.
        memset(out, 0x5A, sizeof out);
        EXPECT_EQ(sap_record_decode(c.record.data(), c.track, c.sector, out), c.expect) << c.name;
        if (c.expect != SAP_RECORD_OK) {
            for (uint8_t b : out)
                ASSERT_EQ(b, 0x5A) << c.name;
        }
    }
}
