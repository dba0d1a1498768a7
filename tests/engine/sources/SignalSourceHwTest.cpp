/*
 * Runs the board source against a simulated board behind a fake USB driver, so a test can check
 * what the source reports and also which commands and driver calls went out. The usual path is
 * Init with a slot, Connect, SetRecordSettings, Setup, StartTransfer, taking blocks, StopTransfer
 * and Close. Faults are set on the board or the driver just before the step they should hit. The
 * driver, the board table and the settings are process-wide, so the fixture puts them back around
 * each test. Sleeps only move a stepping clock and can be compared exactly.
 */
#include "engine/sources/SignalSourceHw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "core/recordings/SignalSourceSetup.h"
#include "engine/sources/BoardDataDecoder.h"
#include "engine/sources/BoardSettings.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "system/power/PowerUpTimeMark.h"
#include "tests/engine/sources/BoardTestSupport.h"
#include "tests/support/EnginePolicyScope.h"

using namespace BoardPackets;
using enginetest::BoardFixture;
using testpeers::SimulatedBoard;
using Fault = SimulatedBoard::SetupFault;

namespace {

// Globals the board source reads, restored after each test.
class GlobalsScope {
public:
    // Copies the values before a test changes them. A test that changes another global must have
    // it saved here and written back in the destructor.
    GlobalsScope()
        : globals_(InstrumentGlobals::Global().alwaysAllChannels, InstrumentGlobals::Global().fastMultipleChannels),
          mux_(ModuleSettings::Global().multiplexer), board_(BoardSettings::Global()) {}
    ~GlobalsScope() {
        InstrumentGlobals::Global().alwaysAllChannels = globals_.first;
        InstrumentGlobals::Global().fastMultipleChannels = globals_.second;
        ModuleSettings::Global().multiplexer = mux_;
        BoardSettings::Global() = board_;
    }

private:
    std::pair<bool, bool> globals_;
    MultiplexerSettings mux_;
    BoardSettings board_;
};

// BoardFixture is a base class, so it outlives the members below: the fake driver is still
// installed while the source is destroyed.
class SignalSourceHwTest : public ::testing::Test, public BoardFixture {
protected:
    void SetUp() override {
        // Not the plain order, so a mix-up between channel number and place in the frame shows in
        // the decoded values.
        board->channelMap = {2, 0, 1, 3};
        // The board must send as many groups per frame as the source's setup assumes, or the frame
        // sizes would differ.
        board->groupsPerFrame = k2200::SignalSourceSetup::kDefaultBlockLength;
        source.SetClock(clock);
        source.SetStatus(&status);
        slot.boardNumber = 0;
        slot.index = 0;
        // A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(source.Init(&slot));
    }
    k2200::SignalSourceSettings Record(int32_t fs, std::array<bool, 4> ac, std::array<bool, 4> dc = {}) {
        k2200::SignalSourceSettings record;
        record.fs = fs;
        record.acEnabled = ac;
        record.dcEnabled = dc;
        return record;
    }
    // Declared first and so destroyed last of these members: the source shuts down while the
    // test's own globals still apply.
    GlobalsScope scope;
    SourceSlot slot;
    InstrumentStatus status;
    SignalSourceHw source;
};

} // namespace

TEST_F(SignalSourceHwTest, NamesAndIds) {
    // The name and id follow the slot's index, here 2, while SourceName follows the board number,
    // which stays 0. The index is changed after Init, so it is read from the slot at the time of
    // the call.
    slot.index = 2;
    EXPECT_EQ(source.GetName(), "Board C");
    EXPECT_EQ(source.GetId(), "Board_2");
    EXPECT_EQ(source.SourceName(), "QR7_0");
    EXPECT_TRUE(source.IsBoard());
    EXPECT_TRUE(source.IsDevice());
    EXPECT_FALSE(source.IsOffline());
}

TEST_F(SignalSourceHwTest, ConnectsByDescriptionFirstThenBySerial) {
    ASSERT_TRUE(source.Connect());
    EXPECT_TRUE(source.IsConnected());
    const BoardEntry entry = BoardTable::Global().Get(0);
    EXPECT_TRUE(entry.registered);
    EXPECT_EQ(entry.serial, "FTB0001");
    EXPECT_TRUE(SignalSourceHw::AnyBoardRegistered());
    ASSERT_TRUE(source.Close());
    EXPECT_FALSE(source.IsConnected());
    ASSERT_TRUE(source.Connect());
    source.Close();
    // The first connection opens by description (flag 2) and stores the serial in the board table.
    // The entry survives Close, so the second one opens by serial (flag 1).
    EXPECT_EQ(driver->CallsOf("Open"), (std::vector<std::string>{"Open(2,QR7)", "Open(1,FTB0001)"}));
    EXPECT_TRUE(log.Contains("QR7_0: connecting by descriptor QR7..."));
    EXPECT_TRUE(log.Contains("QR7_0: connecting by serial FTB0001..."));
    EXPECT_TRUE(log.Contains("QR7_0: disconnect - FT_CLOSE OK"));
    EXPECT_EQ(driver->OpenPorts(), 0);
}

TEST_F(SignalSourceHwTest, BoardsAboveZeroGoByTheirNumberedDescription) {
    auto second = std::make_shared<SimulatedBoard>("QR7_3", "FTB0003");
    driver->Add(second);
    // Board 3 is looked up as "QR7_3", while board 0 has no suffix. The fixture's "QR7" board is
    // also present and must stay unregistered.
    slot.boardNumber = 3;
    ASSERT_TRUE(source.Init(&slot));
    ASSERT_TRUE(source.Connect());
    EXPECT_EQ(BoardTable::Global().Get(3).serial, "FTB0003");
    EXPECT_FALSE(BoardTable::Global().Get(0).registered);
}

TEST_F(SignalSourceHwTest, BoardNumberOutOfRangeMakesNoCall) {
    // 8 is refused before the driver is touched, and so is a source that was never given a slot.
    for (uint32_t number : {8u}) {
        slot.boardNumber = number;
        ASSERT_TRUE(source.Init(&slot));
        EXPECT_FALSE(source.Connect());
    }
    SignalSourceHw fresh;
    EXPECT_FALSE(fresh.Connect());
    EXPECT_TRUE(driver->Calls().empty());
    EXPECT_TRUE(log.Contains("QR7_8: index error"));
}

TEST_F(SignalSourceHwTest, NoDriverNoConnect) {
    // The fixture keeps its own pointer to the fake driver, so the calls can still be checked
    // after it is taken out.
    plat::set_usb_serial_driver(nullptr);
    EXPECT_FALSE(source.Connect());
    EXPECT_TRUE(driver->Calls().empty());
}

TEST_F(SignalSourceHwTest, SerialThatCannotBeReadClosesAgain) {
    // Opening works and only reading the serial fails, so the source has to close the port again
    // and leave the board table alone.
    driver->Fail(plat::FakeUsbCall::GetSerial, plat::kUsbIoError);
    EXPECT_FALSE(source.Connect());
    EXPECT_FALSE(source.IsConnected());
    EXPECT_FALSE(BoardTable::Global().Get(0).registered);
    EXPECT_TRUE(log.Contains("QR7_0: SignalSourceHw::Connect: error FT_GetDeviceInfo, Status = 4"));
}

TEST_F(SignalSourceHwTest, SetupCommandBytes) {
    struct Case {
        std::string name;
        int32_t fs;
        std::array<bool, 4> ac, dc;
        bool always = false, fast = false;
        uint32_t acChannels = 4;
        std::array<bool, 4> icp{};
        int32_t muxPort = -1;
        bool muxSetIcp = true;
        float level = 1.0f;
        int32_t edge = 0;
        uint8_t byte3, byte4, byte7;
        int32_t delay;
    };
    // In byte 4 the upper four bits are the enabled channels and the lower four their ICP supply,
    // channel 0 highest in each half. Channels 0 and 2 with ICP asked for on 0, 1 and 2 give 0xA0
    // | 0x0A = 0xAA, as a disabled channel gets no supply. The lowest bit of byte 7 follows the
    // edge: level 1.0 gives 25 with edge 0 and 24 with edge 1.
    const std::vector<Case> cases = {
        {"32768 one channel", 32768, {true, false, false, false}, {}, false, false, 4, {}, -1, true, 1.0f, 0,
         0x00, 0x80, 25, 12},
        {"65536 channels 1 and 3 with ICP", 65536, {true, false, true, false}, {}, false, false, 4,
         {true, true, true, false}, -1, true, 5.0f, 1, 0x48, 0xAA, 126, 9},
        {"196608 all channels without fast mode", 196608, {false, true, false, false}, {}, true, false, 4, {}, -1,
         true, 12.0f, 1, 0x90, 0x40, 254, 5},
        {"196608 all channels with fast mode", 196608, {false, true, false, false}, {}, true, true, 4, {}, -1, true,
         12.0f, 0, 0x90, 0xF0, 255, 5},
        {"all channels below the slot's count", 65536, {}, {}, true, false, 2, {}, -1, true, 0.05f, 1, 0x48, 0xC0,
         2, 9},
        {"DC channel enables its AC channel", 65536, {}, {false, false, false, true}, false, false, 4,
         {false, false, false, true}, -1, true, 0.05f, 0, 0x48, 0x11, 3, 9},
        {"no channel enables channel 1", 32768, {}, {}, false, false, 4, {true, false, false, false}, -1, true,
         1.0f, 1, 0x00, 0x88, 24, 12},
        {"multiplexer without ICP switching", 65536, {true, true, false, false}, {}, false, false, 4,
         {true, true, false, false}, 3, false, 1.0f, 1, 0x48, 0xC0, 24, 9},
        {"multiplexer with ICP switching", 65536, {true, true, false, false}, {}, false, false, 4,
         {true, true, false, false}, 3, true, 1.0f, 1, 0x48, 0xCC, 24, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all four globals, so none depends on what the case before it left
        // behind.
        InstrumentGlobals::Global().alwaysAllChannels = c.always;
        InstrumentGlobals::Global().fastMultipleChannels = c.fast;
        ModuleSettings::Global().multiplexer.port = c.muxPort;
        ModuleSettings::Global().multiplexer.setIcp = c.muxSetIcp;
        SourceSlot s;
        s.acChannels = c.acChannels;
        for (unsigned i = 0; i < 4; ++i) s.GetAcChannel(i)->icp = c.icp[i];
        s.GetTacho(0)->threshold = c.level;
        s.GetTacho(0)->edge = c.edge;
        SignalSourceHw hw;
        ASSERT_TRUE(hw.Init(&s));
        hw.SetRecordSettings(Record(c.fs, c.ac, c.dc));
        // Building the command needs no connection; it also fills in the source's own settings,
        // which are checked below.
        const Packet p = hw.BuildSetupCommand();
        EXPECT_EQ(p[0], 0x05);
        EXPECT_EQ(p[2], 61);
        EXPECT_EQ(p[3], c.byte3);
        EXPECT_EQ(p[4], c.byte4);
        EXPECT_EQ(p[7], c.byte7);
        EXPECT_EQ(p[8], 0);
        EXPECT_EQ(hw.GetSettings().tachoDelay, c.delay);
        EXPECT_EQ(hw.GetSettings().blockLength, 1024);
        // The settings must show the channels really sent, including those added by the
        // all-channels option, a DC channel or the fallback to the first channel. The frame size
        // is worked out from them.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(hw.GetSettings().settings.acEnabled[i], (p[4] & (0x80 >> i)) != 0) << i;
    }
}

TEST_F(SignalSourceHwTest, SensorFromTheSourceDeviceKeepsItsIcpBitInSetupButNotInThePush) {
    SourceSlot s;
    s.GetAcChannel(0)->icp = true;
    // Such a sensor keeps its ICP bit in the command for a reading, 0x88, but the push of the
    // slot's channels sends 0x00.
    s.GetAcChannel(0)->sourceType = k2200::Sensor::kSourceDevice;
    ASSERT_TRUE(source.Init(&s));
    source.SetRecordSettings(Record(65536, {true, false, false, false}));
    EXPECT_EQ(source.BuildSetupCommand()[4], 0x88);
    ASSERT_TRUE(source.Connect());
    ASSERT_TRUE(source.SetModulChannels(&s));
    const auto commands = board->Commands();
    // A push is two commands, a setup and a stop, so no streaming is left running.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0][0], 0x05);
    EXPECT_EQ(commands[0][4], 0x00);
    EXPECT_EQ(commands[1][0], 0xDD);
}

TEST_F(SignalSourceHwTest, UnsupportedRateThrowsAndSendsNothing) {
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(44100, {true, false, false, false}));
    try {
        // The rate is checked before anything is sent, so the error arrives as an exception and
        // the board sees no command.
        source.Setup();
        FAIL() << "no error thrown";
    } catch (const SignalSourceError& e) {
        EXPECT_EQ(e.Code(), 4);
    }
    EXPECT_TRUE(board->Commands().empty());
    EXPECT_TRUE(log.Contains("QR7_0 setup error: incompatible fs (44100 Hz)"));
}

TEST_F(SignalSourceHwTest, SetupTakesTheBoardsAnswer) {
    slot.GetAcChannel(0)->icp = true;
    slot.GetAcChannel(2)->icp = true;
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(65536, {true, false, true, false}));
    ASSERT_TRUE(source.Setup());
    const k2200::SignalSourceSetup& setup = source.GetSettings();
    EXPECT_EQ(setup.acCodes, (std::array<int32_t, 4>{2, 0, 1, 3}));
    // The first four calibration values are the channel gains, the next two the board factors; all
    // come from the board's answer, not from the slot.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(setup.acGains[i], board->calibration[i]);
    EXPECT_EQ(setup.boardFactor1, board->calibration[4]);
    EXPECT_EQ(setup.boardFactor2, board->calibration[5]);
    EXPECT_NE(setup.startTime, 0);
    // The sensors were just powered: they need their settling time.
    EXPECT_EQ(source.icpSettling.load(), 1);
    // Setup records which channels are now supplied; IcpChanged later compares the slot with these
    // flags.
    EXPECT_EQ(BoardTable::Global().Get(0).icpFlags, (std::array<uint8_t, 4>{1, 0, 1, 0}));
    // Next time the board says they were on already.
    ASSERT_TRUE(source.Setup());
    EXPECT_EQ(source.icpSettling.load(), 0);
}

TEST_F(SignalSourceHwTest, ChannelMapThatIsNoPermutationIsLoggedAndPlainOrderUsed) {
    // 1 appears twice and 0 is missing. The source drops the whole map for 0,1,2,3 and does not
    // repair single entries, and Setup still succeeds.
    board->channelMap = {1, 1, 2, 3};
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(32768, {true, true, false, false}));
    ASSERT_TRUE(source.Setup());
    EXPECT_EQ(source.GetSettings().acCodes, (std::array<int32_t, 4>{0, 1, 2, 3}));
    EXPECT_TRUE(log.Contains("QR7_0: setup answer with channel map 1,1,2,3, using 0,1,2,3"));
}

TEST_F(SignalSourceHwTest, SetupFailureReportsTheDeviceError) {
    ASSERT_TRUE(source.Connect());
    board->InjectSetupFault(Fault::WrongCode, 3);
    source.SetRecordSettings(Record(32768, {true, false, false, false}));
    // Unlike an unsupported rate, a bad answer from the board does not throw: Setup returns false
    // and leaves code 8 in the status.
    EXPECT_FALSE(source.Setup());
    EXPECT_EQ(status.GetErrorCode(), 8);
}

namespace {

// Collects blocks on a consumer thread until it has `count`.
std::vector<uint8_t> TakeBlocks(SignalSourceHw& source, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t taken = 0; taken < count;) {
        uint8_t* data = nullptr;
        uint32_t length = 0;
        if (!source.GetNextBlock(data, length)) {
            // False can also mean that no block was ready in time, as the test clock waits at most
            // 10 ms. Only a finished source or a dead reading thread ends the loop; otherwise it
            // asks again.
            if (source.IsFinished() || !source.IsThreadAlive()) break;
            continue;
        }
        // The bytes are copied at once, because the pointer refers to the source's own buffer and
        // another block is asked for next.
        bytes.insert(bytes.end(), data, data + length);
        ++taken;
    }
    return bytes;
}

} // namespace

TEST_F(SignalSourceHwTest, StreamsFramesThatDecodeToTheBoardsValues) {
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(65536, {true, false, true, false}));
    ASSERT_TRUE(source.Setup());
    ASSERT_TRUE(source.StartTransfer(0));
    const k2200::SignalSourceSetup setup = source.GetSettings();
    const size_t frameBytes = static_cast<size_t>(setup.GetBlockSize());
    // Eight samples of 3 bytes make 24 bytes per channel and group. Two channels and a tacho byte
    // give 49 bytes, times 1024 groups plus a 16-byte head: 50192.
    ASSERT_EQ(frameBytes, (2 * 24 + 1) * 1024 + 16u);
    // Stream blocks do not line up with frames. Rounding down and adding one gives enough bytes
    // for at least three whole frames.
    const size_t blocks = 3 * frameBytes / SignalSource::kStreamBlockBytes + 1;
    const std::vector<uint8_t> stream = TakeBlocks(source, blocks);
    ASSERT_EQ(stream.size(), blocks * SignalSource::kStreamBlockBytes);
    source.StopTransfer();
    source.Close();
    EXPECT_FALSE(board->Streaming());
    EXPECT_EQ(driver->OpenPorts(), 0);
    // Setup, start, stop, then the ICP push after the measurement (setup and stop).
    EXPECT_EQ(board->CommandCodes(), (std::vector<uint8_t>{0x05, 0xDE, 0xDD, 0x05, 0xDD}));
    // The latency goes from 2 up to 100 and is back at 2 once the reading is over.
    EXPECT_EQ(driver->CallsOf("SetLatency"),
              (std::vector<std::string>{"SetLatency(2)", "SetLatency(100)", "SetLatency(2)"}));

    BoardDataDecoder decoder;
    ASSERT_TRUE(decoder.Init(setup, false, false, false));
    ASSERT_EQ(decoder.GetFrameSize(), frameBytes);
    const uint64_t samplesPerFrame = 8 * 1024;
    // Only whole frames are decoded; the bytes of a frame cut off at the end of the stream are
    // left out.
    for (size_t f = 0; (f + 1) * frameBytes <= stream.size(); ++f) {
        SCOPED_TRACE(f);
        const uint8_t* frame = stream.data() + f * frameBytes;
        ASSERT_EQ(decoder.CheckHeadAt(frame), BoardDataDecoder::kHeadGood);
        // The head is at the end of the frame and its byte 3 is the frame number, which starts at
        // 1 and wraps after 255. A lost or repeated frame would break the sequence.
        EXPECT_EQ(frame[frameBytes - 16 + 3], static_cast<uint8_t>(f + 1));
        ASSERT_TRUE(decoder.DecodeFrame(frame, frameBytes));
        for (uint32_t ch : {0u, 2u}) {
            const double* samples = decoder.GetSamples(ch);
            ASSERT_NE(samples, nullptr);
            const double scale = decoder.GetScale(ch);
            EXPECT_NEAR(scale, board->calibration[ch] * k2200::SignalSourceSetup::kCodeScale / 100.0, 1e-9);
            // A step of 61 keeps the loop short and, being odd, still reaches all eight sample
            // positions within a group.
            for (uint64_t k = 0; k < samplesPerFrame; k += 61)
                ASSERT_EQ(samples[k], SimulatedBoard::SampleCode(static_cast<int32_t>(ch), f * samplesPerFrame + k) * scale)
                    << k;
        }
        // The tacho input leaves the decoder's delay line 9 samples later at 65536 Hz.
        const uint8_t* tacho = decoder.GetTachoOutput();
        // The position counts from the start of the stream, so the delay has to carry over between
        // frames. Sample 0 of the second frame, position 8192, must show input bit 8183, and the
        // first nine outputs are 0.
        for (uint64_t k = 0; k < samplesPerFrame; ++k) {
            const uint64_t at = f * samplesPerFrame + k;
            ASSERT_EQ(tacho[k] != 0, at >= 9 && SimulatedBoard::TachoBit(at - 9)) << k;
        }
        // The words are signed, so 0xFFFF stands for -1 before scaling. All four are checked
        // although only two AC channels are enabled.
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(decoder.GetDcValue(i),
                      static_cast<int16_t>(SimulatedBoard::DcWord(static_cast<int32_t>(i), static_cast<uint32_t>(f + 1))) *
                          BoardDataDecoder::kDcScale);
    }
}

// The end of a reading: the instrument sets the module's channels up again
// (setup and stop) so the ICP sensors stay supplied, unless a multiplexer is
// fitted; the engine, whose next reading follows at once, sends only the stop
// unless its policy asks for the set-up.
TEST_F(SignalSourceHwTest, EndOfAReadingSetsTheChannelsUpAgainOnlyWhereTheBuildDoes) {
    struct Case {
        const char* name;
        bool engine;
        bool setupAtEnd;
        int32_t multiplexerPort;
        std::vector<uint8_t> codes;
    };
    // Setup, start and stop, followed by the setup and stop of the channel push; the second list
    // ends after the first stop.
    const std::vector<uint8_t> pushed{0x05, 0xDE, 0xDD, 0x05, 0xDD};
    const std::vector<uint8_t> stopOnly{0x05, 0xDE, 0xDD};
    // The policy flag matters only to the engine, as the instrument pushes with the flag off. A
    // multiplexer prevents the push for both.
    const Case cases[] = {
        {"instrument", false, false, -1, pushed},
        {"instrument with a multiplexer", false, false, 3, stopOnly},
        {"engine", true, false, -1, stopOnly},
        {"engine asking for the set-up", true, true, -1, pushed},
        {"engine asking for it with a multiplexer", true, true, 3, stopOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::EnginePolicyScope policy(c.engine);
        policy.policy.channelSetupAtReadingEnd = c.setupAtEnd;
        ModuleSettings::Global().multiplexer.port = c.multiplexerPort;
        // The board keeps its commands across the cases, so only those added after this point are
        // compared.
        const size_t before = board->CommandCodes().size();
        ASSERT_TRUE(source.Connect());
        source.SetRecordSettings(Record(65536, {true, false, false, false}));
        ASSERT_TRUE(source.Setup());
        ASSERT_TRUE(source.StartTransfer(0));
        EXPECT_EQ(TakeBlocks(source, 1).size(), size_t{SignalSource::kStreamBlockBytes});
        source.StopTransfer();
        source.Close();
        const std::vector<uint8_t> codes = board->CommandCodes();
        // Must hold before the iterators are formed below, since starting past the end would be
        // undefined.
        ASSERT_GE(codes.size(), before);
        EXPECT_EQ(std::vector<uint8_t>(codes.begin() + std::ptrdiff_t(before), codes.end()), c.codes);
    }
}

TEST_F(SignalSourceHwTest, ZeroByteReadEndsTheStreamWithDeviceError14AndWholeBlocksOnly) {
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(32768, {true, false, false, false}));
    ASSERT_TRUE(source.Setup());
    // The read fails 100 bytes into the third block. Those bytes are never delivered, so exactly
    // two blocks come out.
    board->InjectZeroReadAt(2 * SignalSource::kStreamBlockBytes + 100);
    ASSERT_TRUE(source.StartTransfer(0));
    const std::vector<uint8_t> stream = TakeBlocks(source, 10);
    EXPECT_EQ(stream.size(), 2u * SignalSource::kStreamBlockBytes);
    EXPECT_TRUE(source.HasReadError());
    EXPECT_EQ(status.GetErrorCode(), 14);
    EXPECT_TRUE(log.Contains("QR7_0: reading ERROR (dwReturned = 0)"));
    source.Close();
}

TEST_F(SignalSourceHwTest, ReadErrorStatusEndsTheStream) {
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(32768, {true, false, false, false}));
    ASSERT_TRUE(source.Setup());
    // The head read and one block's reads pass, then the link fails.
    driver->Fail(plat::FakeUsbCall::Read, plat::kUsbIoError, 2);
    ASSERT_TRUE(source.StartTransfer(0));
    const std::vector<uint8_t> stream = TakeBlocks(source, 10);
    EXPECT_EQ(stream.size(), 1u * SignalSource::kStreamBlockBytes);
    EXPECT_EQ(status.GetErrorCode(), 14);
    EXPECT_TRUE(log.Contains("QR7_0: reading ERROR (status = 4)"));
    source.Close();
}

TEST_F(SignalSourceHwTest, StartCommandNotSentIsDeviceError11) {
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(32768, {true, false, false, false}));
    ASSERT_TRUE(source.Setup());
    // Set only after Setup, so the first write it can hit is the start command.
    driver->Fail(plat::FakeUsbCall::Write, plat::kUsbIoError);
    // Still returns true: the failed command shows only afterwards, as a stream without blocks and
    // code 11.
    ASSERT_TRUE(source.StartTransfer(0));
    EXPECT_TRUE(TakeBlocks(source, 1).empty());
    EXPECT_EQ(status.GetErrorCode(), 11);
    EXPECT_TRUE(log.Contains("QR7_0: cmd start ERROR"));
    source.Close();
}

TEST_F(SignalSourceHwTest, ServiceModeValues) {
    // Values above 32767, here and in the second temperature, would turn negative if a word were
    // treated as signed on the way.
    board->battery = 40000;
    board->temperatureIn = 15000;
    board->temperatureOut = 57644;
    board->periodCount = 1234;
    ASSERT_TRUE(source.Connect());
    ASSERT_TRUE(source.SendCommand(SignalSourceHw::StatCommand(true, 0.0f)));
    int32_t count = 0;
    uint16_t battery = 0, tin = 0, tout = 0;
    ASSERT_TRUE(source.ReceiveStat(count, battery, tin, tout));
    EXPECT_EQ(count, 1234);
    EXPECT_EQ(battery, 40000);
    EXPECT_EQ(tin, 15000);
    EXPECT_EQ(tout, 57644);
    // The command sent above may have left such a line in the log; clearing it makes the check
    // below speak for SendStatCommand alone.
    log.Clear();
    ASSERT_TRUE(source.SendStatCommand(false, 25.0f));
    EXPECT_FALSE(log.Contains("send command OK"));
    ASSERT_TRUE(source.StopStat());
    const auto codes = board->CommandCodes();
    // The third 0x09 and the 0xDD both come from StopStat, which sends one more service command
    // before the stop.
    EXPECT_EQ(codes, (std::vector<uint8_t>{0x09, 0x09, 0x09, 0xDD}));
    // Byte 4 carries the top byte of the float: 25.0f is 0x41C80000 in IEEE form.
    EXPECT_EQ(board->Commands()[1][4], 0x41);
}

TEST_F(SignalSourceHwTest, FlashWriteThenReadBackWithTheAccessCodeHidden) {
    const std::string code = "Tq7#xZ2";
    BoardSettings::Global().flashAccessCode = code;
    board->flashCode = code;
    std::array<uint8_t, kFlashSize> block{};
    // Neighbouring bytes differ, so a shifted or repeated piece would be noticed. The last byte is
    // the XOR of all the others.
    for (size_t i = 0; i < block.size() - 1; ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
    block.back() = Xor(std::span<const uint8_t>(block.data(), block.size() - 1));
    {
        SignalSourceHw writer;
        writer.SetClock(clock);
        // Neither Init nor Connect is called first: the flash calls open board 0 themselves. The
        // writer goes out of scope before the reader starts.
        ASSERT_TRUE(writer.WriteFlash(block.data()));
    }
    // Checked before the reader runs, because both use the same clock and its list of sleeps keeps
    // growing.
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{2000, 2000}));
    EXPECT_EQ(board->flash, block);
    std::array<uint8_t, kFlashSize> back{};
    SignalSourceHw reader;
    reader.SetClock(clock);
    ASSERT_TRUE(reader.ReadFlash(back.data()));
    EXPECT_EQ(back, block);
    EXPECT_TRUE(log.Contains("QR7_0: send command OK ae ff 0a ** ** ** ** ** ** ** ** "));
    // Neither the code's bytes nor its check byte appear in any line.
    const Packet access = FlashAccessCommand(code);
    char hex[8];
    // Same form as the log's hex dump, a space and two digits per byte, for the first two bytes
    // that are masked there.
    std::snprintf(hex, sizeof hex, " %02x %02x", access[3], access[4]);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(code), std::string::npos) << line;
        EXPECT_EQ(line.find(hex), std::string::npos) << line;
    }
}

TEST_F(SignalSourceHwTest, FlashReadWithoutACodeSendsNothing) {
    BoardSettings::Global().flashAccessCode.clear();
    std::array<uint8_t, kFlashSize> back{};
    SignalSourceHw reader;
    EXPECT_FALSE(reader.ReadFlash(back.data()));
    // The missing code is noticed before the port is opened, so the driver sees no call at all.
    EXPECT_TRUE(driver->Calls().empty());
    EXPECT_TRUE(log.Contains("QR7_0: read flash ERROR (no flash access code set)"));
}

TEST_F(SignalSourceHwTest, FlashReadWithAWrongCodeFails) {
    // Both codes have seven characters, so it is the content that makes the board refuse, not the
    // length.
    BoardSettings::Global().flashAccessCode = "AAAAAAA";
    board->flashCode = "BBBBBBB";
    std::array<uint8_t, kFlashSize> back{};
    SignalSourceHw reader;
    EXPECT_FALSE(reader.ReadFlash(back.data()));
    EXPECT_NE(board->CommandCodes().back(), 0xFD);
}

TEST_F(SignalSourceHwTest, IcpChangeIsSeenAgainstTheBoardTable) {
    slot.GetAcChannel(1)->icp = true;
    EXPECT_FALSE(SignalSourceHw::IcpChanged(&slot));  // board not registered
    // Registers the board and stores the flags without a Connect beforehand, and leaves the port
    // closed again, as the last check shows.
    ASSERT_TRUE(source.SetChannels(&slot));
    EXPECT_EQ(BoardTable::Global().Get(0).icpFlags, (std::array<uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_FALSE(SignalSourceHw::IcpChanged(&slot));
    // The table still holds 0 for channel 3, so the slot now differs from what was last sent.
    slot.GetAcChannel(3)->icp = true;
    EXPECT_TRUE(SignalSourceHw::IcpChanged(&slot));
    slot.GetAcChannel(3)->sourceType = k2200::Sensor::kSourceDevice;  // no ICP request from a device sensor
    EXPECT_FALSE(SignalSourceHw::IcpChanged(&slot));
    ModuleSettings::Global().multiplexer.port = 2;
    ModuleSettings::Global().multiplexer.setIcp = false;
    // This would count as a change, but with a multiplexer that does not switch ICP, no supply is
    // asked for on any channel.
    slot.GetAcChannel(0)->icp = true;
    EXPECT_FALSE(SignalSourceHw::IcpChanged(&slot));
    EXPECT_FALSE(source.IsConnected());
}

// Device threads write the board table while the shell reads it.
TEST_F(SignalSourceHwTest, BoardTableUnderConcurrentUse) {
    slot.GetAcChannel(0)->icp = true;
    std::vector<std::thread> writers;
    for (uint32_t board = 0; board < 4; ++board) {
        writers.emplace_back([board] {
            for (int i = 0; i < 2000; ++i) {
                BoardTable::Global().Register(board, "SERIAL" + std::to_string(board) + "_" + std::to_string(i));
                // A separate call from Register, so a reader may meet a new serial with older
                // flags. That is why the loop below checks the serial only.
                BoardTable::Global().SetIcpFlags(board, {uint8_t(i & 1), 0, 1, 0});
            }
        });
    }
    int seen = 0;
    for (int i = 0; i < 2000; ++i) {
        const BoardEntry entry = BoardTable::Global().Get(0);
        if (entry.registered) {
            // Get returns a copy of the entry; a serial caught halfway through a write would not
            // start with this prefix.
            EXPECT_EQ(entry.serial.rfind("SERIAL0_", 0), 0u);
            ++seen;
        }
        // The answer depends on timing and is not checked; the call only adds readers of the table
        // while it is being written.
        SignalSourceHw::IcpChanged(&slot);
        SignalSourceHw::AnyBoardRegistered();
    }
    for (auto& t : writers) t.join();
    EXPECT_TRUE(SignalSourceHw::AnyBoardRegistered());
    // The writers have been joined, so the last round, i = 1999, is what remains; it is odd, so
    // the first flag below is 1.
    EXPECT_EQ(BoardTable::Global().Get(3).serial, "SERIAL3_1999");
    EXPECT_EQ(BoardTable::Global().Get(3).icpFlags, (std::array<uint8_t, 4>{1, 0, 1, 0}));
    (void)seen;
}

TEST_F(SignalSourceHwTest, SetupWithinFiveSecondsOfAResumeSleepsOnTheSourceClock) {
    ASSERT_TRUE(source.Connect());
    source.SetRecordSettings(Record(32768, {true, false, false, false}));
    // Places the resume 1000 ms in the past, so 4000 of the 5000 ms are left to sleep.
    utils::PowerUpTimeMark::Set(clock->now - 1000);
    const bool ok = source.Setup();
    // Reset before the assertion, which could leave the test early and pass the mark on to later
    // tests.
    utils::PowerUpTimeMark::Set(0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{4000}));
}

TEST_F(SignalSourceHwTest, AnyIcpChangedLooksAtEverySlot) {
    Instrument& instrument = Instrument::Global();
    instrument.InitCnt(2, 2);
    SourceSlot* second = instrument.GetSlot(1);
    ASSERT_NE(second, nullptr);
    // No board is registered yet, so there is nothing to compare the slots with.
    EXPECT_FALSE(SignalSourceHw::AnyIcpChanged());
    BoardTable::Global().Register(second->boardNumber, "FTB0002");
    BoardTable::Global().Register(instrument.GetSlot(0)->boardNumber, "FTB0001");
    // The instrument is shared by the whole process, so the flags are set to a known state before
    // one of them is changed.
    for (uint32_t i = 0; i < 2; ++i)
        for (unsigned ch = 0; ch < 4; ++ch) instrument.GetSlot(i)->GetAcChannel(ch)->icp = false;
    EXPECT_FALSE(SignalSourceHw::AnyIcpChanged());
    // Only the second slot changes, so a check that stopped at the first would miss it.
    second->GetAcChannel(2)->icp = true;
    EXPECT_TRUE(SignalSourceHw::AnyIcpChanged());
    // Gives the slots of the shared instrument back, so later tests do not find them.
    instrument.ReleaseSlots();
}
