// Byte orders, signedness and layouts of every answer and command payload, and the setup
// record codec (field by field, round trip, file form).
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/protocol.h"
#include "link/setup_block.h"
#include "tests/sim/orv_sim.h"

using namespace orvlink;

namespace {

// Blanks are skipped only between byte pairs, so they may group the digits freely as long as each
// group holds an even number. The bound i + 1 < size leaves a single digit at the end unread, and
// that is why the callers check the byte count.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') { ++i; continue; }
        out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// The default setup of the simulated controller, built from its formulas.
std::array<uint8_t, SETUP_BLOCK_BYTES> FormulaSetup() {
    // The blocks below fill offsets 0 to 428 without a gap: 19 head bytes, single fields up to 35,
    // two curves at 36 and 53, the map from 70 to 375, a curve at 376 and 36 tail bytes from 393.
    std::array<uint8_t, SETUP_BLOCK_BYTES> s{};
    const uint8_t head[] = {120, 120, 40, 150, 120, 40, 30, 160, 80, 60, 0, 50, 100, 190, 8, 0, 60, 36, 90};
    std::memcpy(s.data(), head, sizeof head);
    // Words are stored low byte first: 3000 is 0x0BB8, so offset 19 gets 0xB8 and offset 20 gets
    // 0x0B.
    s[19] = 3000 & 0xFF; s[20] = 3000 >> 8;
    s[21] = 5; s[22] = 10; s[23] = 95; s[24] = 10; s[25] = 30; s[26] = 50; s[27] = 0; s[28] = 5; s[29] = 10;
    const int16_t balance[3] = {-5, 0, 7};
    // Negative balances go in as two's complement: -5 is 0xFFFB, which gives the bytes FB FF at
    // offsets 30 and 31.
    for (int i = 0; i < 3; ++i) { s[30 + 2 * i] = uint8_t(balance[i] & 0xFF); s[31 + 2 * i] = uint8_t((balance[i] >> 8) & 0xFF); }
    for (int i = 0; i < 17; ++i) { s[36 + i] = uint8_t(10 + i); s[53 + i] = uint8_t(5 + 2 * i); s[376 + i] = uint8_t(40 - i); }
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 17; ++c) { int v = 1000 + 100 * c + 10 * r; s[MapOffset(c, r)] = uint8_t(v & 0xFF); s[MapOffset(c, r) + 1] = uint8_t(v >> 8); }
    const uint8_t tail[] = {1, 2, 5, 3, 4, 15, 50, 0, 90, 20, 120, 10, 90, 750 & 0xFF, 750 >> 8, 5, 100,
                            1, 2, 0, 1, 1, 80, 90, 1, 100, 0, 10, 120, 0, 130, 0, 140, 0, 105, 1};
    std::memcpy(s.data() + 393, tail, sizeof tail);
    return s;
}

}  // namespace

// [SECTION] Answers

TEST(AnswerDecoding, IdentificationCutsFieldsByPositionAfterDroppingZeros) {
    // Each answer is 21 text bytes plus a two-byte restart count. The text is cut into 12, 3, 3
    // and 3 characters once the zeros are gone. In the second case only 12 characters remain, so
    // the device type takes them all and the three versions come out empty.
    struct Case { const char* name; std::string hex; const char* type; const char* hw; const char* sw; const char* bl; int restarts; };
    const Case cases[] = {
        {"simulator default", "4f52 5633 2d5a 796c 2d50 726f 312e 3232 2e35 312e 30 0011",
         "ORV3-Zyl-Pro", "1.2", "2.5", "1.0", 17},
        // A, B, C, nine zeros, "1.01.02.0": the zeros vanish and the text slides forward.
        {"zeros skipped", "414243 000000000000000000 312e30312e30322e30 ffff",
         "ABC1.01.02.0", "", "", "", 65535},
        // Hardware "1A " keeps its trailing blank; restart count high byte first.
        {"trailing blank", "4f52 5633 2d5a 796c 2d50 726f 3141 20 322e35 312e30 0102",
         "ORV3-Zyl-Pro", "1A ", "2.5", "1.0", 258},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = Hex(c.hex);
        // The decoder gets a bare pointer and no length, so a mistyped hex string must stop the
        // test here, before anything is read beyond the vector.
        ASSERT_EQ(data.size(), 23u) << c.name;
        IdentificationAnswer a = DecodeIdentification(data.data());
        EXPECT_EQ(a.deviceType, c.type) << c.name;
        EXPECT_EQ(a.hardwareVersion, c.hw) << c.name;
        EXPECT_EQ(a.softwareVersion, c.sw) << c.name;
        EXPECT_EQ(a.bootLoaderVersion, c.bl) << c.name;
        EXPECT_EQ(a.restartCount, c.restarts) << c.name;
    }
}

TEST(AnswerDecoding, LiveValuesAreBigEndianAndRoundTrip) {
    std::vector<uint8_t> d = Hex("09f6 0000 13 6e 38 19 4b 0578 64 67 05a2 01 00 00 01 00 032c 01c2 0000 ff 01 22 24 "
                                 "03e8 07d0 01234567 00 00");
    // The layout mixes widths, so one byte too few or too many in the hex text would shift each
    // later field. The fatal check also keeps the fixed writes to d[34] to d[37] and the 40-byte
    // compare inside the vector.
    ASSERT_EQ(d.size(), 40u);
    LiveValuesAnswer v = DecodeLiveValues(d.data());
    EXPECT_EQ(v.rpm, 2550);
    EXPECT_EQ(v.throttle, 19);
    EXPECT_EQ(v.engineTemp, 110);
    EXPECT_EQ(v.airTemp, 56);
    EXPECT_EQ(v.ignitionBase, 25);
    EXPECT_EQ(v.ignitionAngle, 75);
    EXPECT_EQ(v.injectionBase, 1400);
    EXPECT_EQ(v.airCorrection, 100);
    EXPECT_EQ(v.engineCorrection, 103);
    EXPECT_EQ(v.injectionTime, 1442);
    EXPECT_EQ(v.output1, 1);
    EXPECT_EQ(v.input2, 1);
    EXPECT_EQ(v.lambda[0], 812);
    EXPECT_EQ(v.lambda[1], 450);
    EXPECT_EQ(v.testIgnitionMode, 255);
    EXPECT_EQ(v.signalOk, 1);
    EXPECT_EQ(v.teethCounted, 34);
    EXPECT_EQ(v.revolutionTeeth, 36);
    EXPECT_EQ(v.toothTime, 1000);
    EXPECT_EQ(v.gapTime, 2000);
    EXPECT_EQ(v.deviceTime10us, 0x01234567u);

    // Full-range values keep their width: no sign extension of u16/u32 fields.
    d[0] = 0xFF; d[1] = 0xFE; d[34] = 0xFF; d[35] = 0xFF; d[36] = 0xFF; d[37] = 0xF0;
    v = DecodeLiveValues(d.data());
    EXPECT_EQ(v.rpm, 65534);
    EXPECT_EQ(v.deviceTime10us, 0xFFFFFFF0u);
    // The buffer starts uninitialised, so the round trip holds only if the encoder writes all 40
    // bytes. The compare also covers fields with no check of their own, such as the two bytes
    // after the device time.
    uint8_t back[40];
    EncodeLiveValues(v, back);
    EXPECT_EQ(0, std::memcmp(back, d.data(), 40));
}

TEST(AnswerDecoding, SensorCountsAndExpertValues) {
    std::vector<uint8_t> a = Hex("0800 04cd 019a");
    SensorCountsAnswer s = DecodeSensorCounts(a.data());
    EXPECT_EQ(s.engineTemp, 2048);
    EXPECT_EQ(s.airTemp, 1229);
    EXPECT_EQ(s.throttle, 410);
    // The three pairs fit volts = count / 2048: 2048 gives 1.0, 1229 gives about 0.6001 and 410
    // about 0.2002. The last two counts are rounded, hence the tolerance.
    EXPECT_FLOAT_EQ(SensorCountToVolts(2048), 1.0f);
    EXPECT_NEAR(SensorCountToVolts(1229), 0.60, 0.005);
    EXPECT_NEAR(SensorCountToVolts(410), 0.20, 0.005);

    std::vector<uint8_t> p = Hex("005a 00d2 014a 05a2 05aa 05b4 012c 003c 00b4 0024 0024 0024 0028 03 04 fff6 000c 1234");
    // Thirteen big-endian words, two single bytes (03 and 04) and three more words make 26 + 2 + 6
    // = 34 bytes.
    ASSERT_EQ(p.size(), 34u);
    ExpertValuesAnswer e = DecodeExpertValues(p.data());
    EXPECT_EQ(e.injectionStartAngles[0], 90);
    EXPECT_EQ(e.injectionStartAngles[2], 330);
    EXPECT_EQ(e.injectionTimes[0], 1442);
    EXPECT_EQ(e.injectionTimes[2], 1460);
    EXPECT_EQ(e.chargeStartAngles[0], 300);
    EXPECT_EQ(e.chargeStartAngles[1], 60);
    EXPECT_EQ(e.chargeAngles[1], 36);
    EXPECT_EQ(e.angleLimit, 40);
    EXPECT_EQ(e.dynAngle1, 3);
    EXPECT_EQ(e.dynAngle2, 4);
    // The field itself stays unsigned: 0xFFF6 reads as 65526. Code that wants the signed
    // difference has to pass it through AsSigned16, which gives 65526 - 65536 = -10. The next two
    // checks pin both ends of the signed range.
    EXPECT_EQ(e.accelTimerDiff, 65526);
    EXPECT_EQ(AsSigned16(e.accelTimerDiff), -10);
    EXPECT_EQ(AsSigned16(0x8000), -32768);
    EXPECT_EQ(AsSigned16(0x7FFF), 32767);
    EXPECT_EQ(e.setRevolutions, 12);
    EXPECT_EQ(e.controlValue, 0x1234);
}

TEST(AnswerDecoding, LearnedMapIsRowMajorLittleEndian) {
    // The byte offset of a cell is 34 * row + 2 * column, since a row holds 17 words. Cell (16, 8)
    // therefore sits at 272 + 32 = 304, and its high byte at 305 is the last of the 306 map bytes.
    uint8_t data[LEARNED_MAP_DATA_BYTES] = {};
    data[0] = 0x34; data[1] = 0x12;                       // (0, 0)
    data[16 * 2] = 0x40; data[16 * 2 + 1] = 0x9C;         // (16, 0): unsigned 40000
    data[34] = 0x01; data[35] = 0x00;                     // (0, 1)
    data[8 * 34 + 16 * 2 + 1] = 0xFF;                     // (16, 8) high byte
    // The array is indexed column first although the bytes arrive row by row, so the decoder has
    // to swap the two. Cell (0, 1), at offset 34, tells the two orders apart because it must land
    // in map[0][1].
    uint16_t map[17][9];
    DecodeLearnedMap(data, map);
    EXPECT_EQ(map[0][0], 0x1234);
    EXPECT_EQ(map[16][0], 40000);
    EXPECT_EQ(map[0][1], 1);
    EXPECT_EQ(map[16][8], 0xFF00);
}

// [SECTION] Command payloads

TEST(CommandPayloads, MapCurveOutputTestAndParameter) {
    uint8_t k[4];
    EncodeMapPoint(16, 8, 1500, k);  // 1-based indexes, value low byte first
    EXPECT_EQ(std::vector<uint8_t>(k, k + 4), (std::vector<uint8_t>{17, 9, 0xDC, 0x05}));
    uint8_t t[2];
    // A curve point carries a one-byte value after its 1-based index. 200 lies above 127, so it
    // also shows that the value is sent unsigned.
    EncodeCurvePoint(0, 200, t);
    EXPECT_EQ(std::vector<uint8_t>(t, t + 2), (std::vector<uint8_t>{1, 200}));

    // Codes 7 and 4 scale the input to a fraction of 65536, while codes 1, 10 and 2 send the
    // number as it is: 3000 becomes 0B B8. The word goes out high byte first, the reverse of the
    // map point above.
    struct VCase { int code; float x; uint8_t hi, lo; };
    const VCase vcases[] = {
        {7, 125.0f, 0xF4, 0x46},   // Int(125 / 131 x 65536) = 62534, high byte first
        {4, 1.0f, 0x00, 0x7D},     // Int(1 / 524 x 65536) = 125
        {1, 1.0f, 0x00, 0x01},
        {10, 3000.0f, 0x0B, 0xB8},
        {2, 10.0f, 0x00, 0x0A},
    };
    for (const VCase& c : vcases) {
        uint8_t v[3];
        EncodeOutputTest(c.code, c.x, v);
        EXPECT_EQ(v[0], c.code);
        EXPECT_EQ(v[1], c.hi) << "code " << c.code;
        EXPECT_EQ(v[2], c.lo) << "code " << c.code;
    }

    // The two halves rule out the simpler conversions: adding 0.5 and cutting would turn 60.5 into
    // 61, and plain cutting would turn 61.5 into 61. 255 is the largest value that fits the single
    // byte.
    struct WCase { float value; uint8_t sent; };
    const WCase wcases[] = {{60.5f, 60}, {61.5f, 62}, {255.0f, 255}, {10.4f, 10}};  // halves to even
    for (const WCase& c : wcases) {
        uint8_t w[2];
        EncodeParameter(7, c.value, w);
        EXPECT_EQ(w[0], 7);
        EXPECT_EQ(w[1], c.sent) << c.value;
    }
}

// [SECTION] Setup record

TEST(SetupBlockCodec, DecodesFieldsWithSignednessAndRoundTripsByteIdentical) {
    std::array<uint8_t, SETUP_BLOCK_BYTES> record = FormulaSetup();
    // The digest is taken over the input before any decoding, so an accidental change to
    // FormulaSetup shows up here and is not mistaken for a codec fault.
    EXPECT_EQ(OrvSim::Sha256Hex(record.data(), record.size()),
              "08e60fe570286fbfc0c85ac8f4473830a94fdb69376a7b577315412bbf4c93b2");
    // Decoding writes to the shared setup variables of orvlink rather than returning a struct, and
    // EncodeSetupBlock reads the same variables back. Each test here must therefore decode its own
    // record first, or it sees values left by an earlier one.
    DecodeSetupBlock(record.data());
    EXPECT_EQ(cylinderOffset12, 120);
    EXPECT_EQ(throttlePoint2Volts, 190);
    EXPECT_EQ(coilChargeTime, 8);
    EXPECT_EQ(sensorBeforeTdc, 60);
    EXPECT_EQ(triggerWheelTeeth, 36);
    EXPECT_EQ(startInjectionUs, 3000);
    // The injector arrays are used from index 1: element 1 comes from offsets 30 and 31, element 3
    // from 34 and 35.
    EXPECT_EQ(injectorBalance[1], -5);
    EXPECT_EQ(injectorBalance[3], 7);
    EXPECT_EQ(airTempCurve[16], 26);
    EXPECT_EQ(ignitionCurve[0], 5);
    EXPECT_EQ(injectionMap[0][0], 1000);
    // Map cells follow 1000 + 100 * column + 10 * row, so each swap of column and row gives a
    // different number: [3][2] must be 1320, whereas [2][3] holds 1230.
    EXPECT_EQ(injectionMap[16][8], 1000 + 1600 + 80);
    EXPECT_EQ(injectionMap[3][2], 1320);
    EXPECT_EQ(engineTempCurve[16], 24);
    EXPECT_EQ(dynamicFactor2Rpm, 50);
    EXPECT_EQ(learnLambdaTargetMv, 750);
    EXPECT_EQ(triggerGapCount, 1);
    EXPECT_EQ(learnIncrementUs, 100);
    EXPECT_EQ(injectorSwitchTimeUs[1], 120);
    EXPECT_EQ(injectorSwitchTimeUs[3], 140);
    EXPECT_EQ(ignitionCutRpm, 105);
    EXPECT_EQ(addStartInjection, 1);

    uint8_t out[SETUP_BLOCK_BYTES];
    EncodeSetupBlock(out);
    EXPECT_EQ(0, std::memcmp(out, record.data(), SETUP_BLOCK_BYTES));
    // The simulator builds its default record on its own, so this compare keeps it and
    // FormulaSetup in step.
    OrvSim::Setup simDefault = OrvSim::DefaultSetup();
    EXPECT_EQ(0, std::memcmp(out, simDefault.data(), SETUP_BLOCK_BYTES));

    // Every byte pattern survives: the codec covers all 429 offsets.
    std::array<uint8_t, SETUP_BLOCK_BYTES> noise;
    // The factor 37 is odd, so each run of 256 offsets takes on every byte value once. Flags then
    // hold numbers other than 0 and 1, and words have their sign bit set, so a codec that
    // normalised or clamped a field would fail the compare.
    for (int i = 0; i < SETUP_BLOCK_BYTES; ++i) noise[i] = uint8_t(i * 37 + 11);
    DecodeSetupBlock(noise.data());
    EncodeSetupBlock(out);
    EXPECT_EQ(0, std::memcmp(out, noise.data(), SETUP_BLOCK_BYTES));
}

TEST(SetupBlockCodec, WidthSignednessAndOffsets) {
    std::array<uint8_t, SETUP_BLOCK_BYTES> record = FormulaSetup();
    // 0x40 0x9C: -25536 in a signed field, 40000 in a map word.
    record[19] = 0x40; record[20] = 0x9C;
    record[MapOffset(16, 0)] = 0x40; record[MapOffset(16, 0) + 1] = 0x9C;
    DecodeSetupBlock(record.data());
    EXPECT_EQ(startInjectionUs, -25536);
    EXPECT_EQ(injectionMap[16][0], 40000);
    // The offset is 70 + 34 * row + 2 * column: 70 + 32 = 102, 70 + 34 = 104 and 70 + 272 + 32 =
    // 374.
    EXPECT_EQ(MapOffset(16, 0), 102);
    EXPECT_EQ(MapOffset(0, 1), 104);
    EXPECT_EQ(MapOffset(16, 8), 374);

    // A 32-bit variable wider than its byte field travels as its low byte; nothing is clamped.
    coilChargeTime = 300;
    learnIncrementUs = 70000;  // 0x11170 -> low 16 bits 0x1170
    injectorBalance[1] = -5;
    uint8_t out[SETUP_BLOCK_BYTES];
    EncodeSetupBlock(out);
    // 300 is 0x12C, and only its low byte 0x2C = 44 fits the one-byte field.
    EXPECT_EQ(out[14], 44);
    EXPECT_EQ(out[418], 0x70);
    EXPECT_EQ(out[419], 0x11);
    EXPECT_EQ(out[30], 0xFB);
    EXPECT_EQ(out[31], 0xFF);
    // Reading the bytes back shows that the loss is permanent: the variable returns as 44, not
    // 300.
    DecodeSetupBlock(out);
    EXPECT_EQ(coilChargeTime, 44);
}

TEST(SetupBlockCodec, FileBinaryLeavesOutSwitchTimes) {
    std::array<uint8_t, SETUP_BLOCK_BYTES> record = FormulaSetup();
    DecodeSetupBlock(record.data());
    uint8_t file[SETUP_FILE_BINARY_BYTES];
    EncodeSetupFileBinary(file);
    // The file form is the record without offsets 421 to 426, so 429 - 6 = 423 bytes. Up to offset
    // 420 both are identical; the last two record bytes move down by six.
    EXPECT_EQ(0, std::memcmp(file, record.data(), 421));
    EXPECT_EQ(file[421], 105);  // record 427
    EXPECT_EQ(file[422], 1);    // record 428

    // These values are set after encoding and differ from the record's 120, 130 and 140, so they
    // survive only if the file decoder leaves the switching times alone.
    injectorSwitchTimeUs[1] = 11; injectorSwitchTimeUs[2] = 22; injectorSwitchTimeUs[3] = -33;
    // 77 replaces the 105 already held in the variable, which proves that the value below was read
    // from the file.
    file[421] = 77;
    DecodeSetupFileBinary(file);
    EXPECT_EQ(ignitionCutRpm, 77);
    EXPECT_EQ(injectorSwitchTimeUs[1], 11);
    EXPECT_EQ(injectorSwitchTimeUs[2], 22);
    EXPECT_EQ(injectorSwitchTimeUs[3], -33);
    EXPECT_EQ(injectionMap[16][8], 2680);
}
