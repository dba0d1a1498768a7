/*
 * Builds measurement cells with the core's defaults, changes single settings and compares the
 * complete title line. Titles depend on the cell and also on global state (channel numbering,
 * frequency unit, board count, loaded language), so the fixture fixes the first three before each
 * test. Cell makes the input and Title renders it; a change to the cell or to a global must show
 * in the next call without any refresh.
 */
#include "ui/text/TitleTexts.h"

#include <gtest/gtest.h>

#include "core/cells/DataCellTypeParam.h"
#include "core/units/UnitTable.h"
#include "settings/instrument/Instrument.h"
#include "tests/ui/text/GlobalsScope.h"
#include "tests/ui/text/LanguageScope.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/UnitTexts.h"

namespace {

using k2200::DataCellTypeParam;
using k2200::DataType;

class Titles : public ::testing::Test {
protected:
    // The expected titles assume this state: channels counted from 1, plain hertz, and a single
    // board, at which a speed title names no channel.
    void SetUp() override {
        g_.modulOffset = 0;
        ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
        Instrument::Global().boardCount = 1;
    }
    void TearDown() override { Instrument::Global().boardCount = boards_; }

    // A cell of the type with the core's defaults for it.
    static DataCellTypeParam Cell(DataType type) {
        DataCellTypeParam c;
        c.SetType(type, 0, true);
        return c;
    }
    static std::string Title(const DataCellTypeParam& c, bool shorten = false) {
        // The second argument asks for the prefix of a collection type: with false, a density cell
        // over an RMS cell gives only "RMS ch:1 ...", as ShorteningCountsCharacters shows.
        return ui::MeasTitleToText(c, true, shorten);
    }

    // Declared first, so it is constructed before the members below and destroyed after them, once
    // TearDown has run.
    uitest::GlobalsScope scope_;
    InstrumentGlobals& g_ = InstrumentGlobals::Global();
    // Read while the fixture is constructed, before SetUp writes 1, so TearDown can put the
    // earlier count back.
    const uint32_t boards_ = Instrument::Global().boardCount;
};

// One cell per data type, as the core builds it.
TEST_F(Titles, EveryDataType) {
    // Types are plain integers so that the table can also hold numbers without a title, such as 0,
    // 36 and 57.
    struct Case {
        int32_t type;
        const char* title;
    } cases[] = {
        {0, "???"},
        {1, "RMS ch:1 B:10-1000Hz FS:4096Hz NS:4096"},
        {2, "time ch:1 B:10-1000Hz FS:4096Hz NS:4096"},
        {3, "orbit ch:1;2 B:10-1000Hz FS:4096Hz NS:4096"},
        {4, "spectrum ch:1 R:10-1600Hz L:1600"},
        {5, "spectrum ch:1;2 R:10-1600Hz L:1600"},
        {6, "speed"},
        {7, "tolm time ch:1 Bmin:10Hz FS:1024Hz NS:4096"},
        {8, "tolm ch:1;2 FS:1024Hz NS:4096"},
        {9, "orders ch:1 1-10"},
        {10, "1x amp+phase ch:1"},
        {11, "frf ch:1->2 R:1600Hz L:1600"},
        {12, "g-demod RMS AC+DC ch:1 B:500-25600Hz NS:4096"},
        {13, "g-demod spectrum ch:1 R:1600Hz L:1600"},
        {14, "g-demod time ch:1 B:500-25600Hz NS:4096"},
        {15, "dc ch:1"},
        {16, "center line ch:1;2"},
        {17, "Smax ch:1;2 B:10-1000Hz FS:4096Hz NS:4096"},
        {18, "binary input ch:1"},
        {19, "oct 1/1 R:16-16000Hz ch:1"},
        {20, "L ch:1"},
        {21, "Leq ch:1"},
        {22, "cepstrum ch:1 R:10-1600Hz L:1600"},
        {23, "korim ch:1"},
        {24, "1x phase shift ch:1;2"},
        {25, "record"},
        {26, "ir temperature"},
        {27, "ultrasound"},
        {28, "filtered orbit ch:1;2 1-10"},
        {29, "order spectrum ch:1 L:400"},
        {30, "IR camera"},
        {31, "image"},
        {32, "mcsa ch:1;2;3"},
        {33, "complex Smax ch:1;2 B:10-1000Hz FS:4096Hz NS:4096"},
        {34, "density - RMS ch:1 B:10-1000Hz FS:4096Hz NS:4096"},
        {35, "min/max - spectrum ch:1 R:10-1600Hz L:1600"},
        {36, "???"},
        {46, "???"},
        {47, "tolm g-demod time ch:1 Bmin:500Hz FS:1024Hz NS:4096"},
        {48, "tolm spectrum ch:1 Bmin:10Hz FS:1024Hz L:1600"},
        {49, "tolm g-demod spectrum ch:1 Bmin:10Hz FS:1024Hz L:1600"},
        {50, "tolm RMS ch:1 Bmin:10Hz FS:1024Hz NS:4096"},
        {51, "tolm g-demod RMS ch:1 Bmin:10Hz FS:1024Hz NS:4096"},
        {52, "Vexel point ch:1 radial"},
        {53, "vfd bearing ch:1 B:10-1000Hz FS:65536Hz"},
        {54, "vfd bearing spectrum ch:1 B:10-1000Hz FS:4096Hz L:1600"},
        {55, "order time ch:1"},
        {56, "order analyzer ch:1"},
        {57, "???"},
    };
    for (const Case& c : cases) {
        const DataCellTypeParam cell = Cell(DataType(c.type));
        EXPECT_EQ(Title(cell), c.title) << c.type;
        // The variant that writes into a string must drop the old content and agree with the
        // returning one.
        std::string out = "old";
        ui::FormatMeasTitle(out, cell, true, false);
        EXPECT_EQ(out, c.title) << c.type;
    }
}

TEST_F(Titles, SettingsShowInTheNumbers) {
    DataCellTypeParam c = Cell(DataType::Wideband);
    // Channels are stored from 0, so 2 is shown as ch:3.
    const uint8_t third = 2;
    const int32_t samples = 1024;
    c.SetChannel1(&third);
    c.SetSamples(&samples);
    EXPECT_EQ(Title(c), "RMS ch:3 B:10-1000Hz FS:4096Hz NS:1024");
    // revolutions instead of samples, the channel numbering and the unit
    g_.modulOffset = 1;
    // The offset of 1 moves the shown number up by four: stored channel 2 becomes 2 + 1 + 4 = 7.
    // The cell itself is not touched.
    EXPECT_EQ(Title(c), "RMS ch:7 B:10-1000Hz FS:4096Hz NS:1024");
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitRpm, k2200::kUnitHertz);
    // Each frequency is multiplied by 60, so 10-1000 becomes 600-60000 and 4096 becomes 245760. NS
    // is a count and stays.
    EXPECT_EQ(Title(c), "RMS ch:7 B:600-60000RPM FS:245760RPM NS:1024");

    DataCellTypeParam t = Cell(DataType::Time);
    const bool on = true;
    // Trigger control turns NS: into R:. The offset and RPM set above still apply, hence ch:5 for
    // stored channel 0.
    t.SetTrigControl(&on);
    EXPECT_EQ(Title(t), "time ch:5 B:600-60000RPM FS:245760RPM R:4096");
}

TEST_F(Titles, BandTexts) {
    DataCellTypeParam c = Cell(DataType::Wideband);
    // The reference points into the cell's own record, so the writes below reach the next title.
    auto& m = *c.Member<k2200::WidebandParams>();
    m.fmin = 0;
    m.fmax = 0;
    // without fmax the record has no sampling frequency either
    EXPECT_EQ(Title(c), "RMS ch:1 B:none FS:noneHz NS:4096");
    // With a minimum but no maximum, the band shrinks to Bmin:.
    m.fmin = 5;
    EXPECT_EQ(Title(c), "RMS ch:1 Bmin:5Hz FS:noneHz NS:4096");

    // a spectrum's range prints its minimum even when 0, and takes the
    // sampling's fmax when it has none
    DataCellTypeParam s = Cell(DataType::Spec);
    auto& sp = *s.Member<k2200::SpecParams>();
    sp.fmin = 0;
    sp.fmax = 1000;
    sp.lines = 800;
    EXPECT_EQ(Title(s), "spectrum ch:1 R:0-1000Hz L:800");
    // zoom shows the zoom band; with the full spectrum set it does not
    sp.truezoom = true;
    // rfind from position 0 can match only at the start, so this is a prefix test. The zoom band's
    // own numbers are left open; the next check only requires that they differ from 0-1000Hz.
    EXPECT_EQ(Title(s).rfind("spectrum ch:1 R:", 0), 0u);
    EXPECT_NE(Title(s), "spectrum ch:1 R:0-1000Hz L:800");
    // truezoom stays set, yet the plain range returns, and the title now names a channel pair.
    sp.full = true;
    EXPECT_EQ(Title(s), "full spectrum ch:1;2 R:0-1000Hz L:800");
}

TEST_F(Titles, SpeedChannelsAndOrdersOrFrequencies) {
    DataCellTypeParam speed = Cell(DataType::Speed);
    EXPECT_EQ(Title(speed), "speed");
    // The cell is unchanged; the second board alone makes the channel appear.
    Instrument::Global().boardCount = 2;
    EXPECT_EQ(Title(speed), "speed ch:1");

    DataCellTypeParam aps = Cell(DataType::Aps);
    auto& a = *aps.Member<k2200::ApsParams>();
    a.order = 2.5f;
    EXPECT_EQ(Title(aps), "2.5x amp+phase ch:1");
    // The frequency takes precedence: order is still 2.5, but the title drops "2.5x" and ends in
    // f:25Hz.
    a.frequency = 25;
    EXPECT_EQ(Title(aps), "amp+phase ch:1 f:25Hz");
}

TEST_F(Titles, ManualEntryAndTranslatedWords) {
    DataCellTypeParam c = Cell(DataType::Wideband);
    // This subtype replaces the entire title, including channel, band and sampling.
    c.subtype = k2200::QR7_Subtype::ManualEntry;
    EXPECT_EQ(Title(c), "Manual Entry");
    // a density cell over it is not a manual entry itself
    DataCellTypeParam d = c;
    // Only the copy is converted, because c is needed as a manual entry again below.
    d.SetType(DataType::Density, 0, true);
    EXPECT_EQ(Title(d).rfind("density - ", 0), 0u);

    // Words not listed here keep their English form, such as "Vexel point". The d after \xA1 is
    // written \x64, since a plain d would be read as one more hex digit of the escape.
    uitest::LanguageScope lang(
        "[MeasDlg]\r\nManualEntry=Ru\xC4\x8Dn\xC3\xAD z\xC3\xA1znam\r\nPointDirectionRadial=radi\xC3\xA1ln\xC3\xAD\r\n"
        "FminNone=\xC5\xBE\xC3\xA1\x64n\xC3\xA9\r\n");
    EXPECT_EQ(Title(c), "Ru\xC4\x8Dn\xC3\xAD z\xC3\xA1znam");
    EXPECT_EQ(Title(Cell(DataType::VexelPoint)), "Vexel point ch:1 radi\xC3\xA1ln\xC3\xAD");
    DataCellTypeParam w = Cell(DataType::Wideband);
    w.Member<k2200::WidebandParams>()->fmin = 0;
    w.Member<k2200::WidebandParams>()->fmax = 0;
    EXPECT_EQ(Title(w), "RMS ch:1 B:\xC5\xBE\xC3\xA1\x64n\xC3\xA9 FS:\xC5\xBE\xC3\xA1\x64n\xC3\xA9Hz NS:4096");
}

TEST_F(Titles, ShorteningCountsCharacters) {
    DataCellTypeParam c = Cell(DataType::Wideband);
    c.subtype = k2200::QR7_Subtype::ManualEntry;
    // 49 characters stay, 60 keep 49, and a two-byte character is never cut
    const std::string accent = "\xC3\xA9";
    std::string exact;
    // 49 accents take 98 bytes, so a limit counted in bytes would already cut this text.
    for (int i = 0; i < 49; ++i) exact += accent;
    {
        uitest::LanguageScope lang("[MeasDlg]\r\nManualEntry=" + exact + "\r\n");
        EXPECT_EQ(Title(c, true), exact);
    }
    {
        // 49 accents and 11 ASCII characters make 60; shortening drops exactly the ASCII tail.
        uitest::LanguageScope lang("[MeasDlg]\r\nManualEntry=" + exact + "0123456789A\r\n");
        EXPECT_EQ(Title(c), exact + "0123456789A");
        EXPECT_EQ(Title(c, true), exact);
    }
    // the inner title of a density cell is cut first, then the whole again
    DataCellTypeParam d = Cell(DataType::Wideband);
    // The long number pushes the title over the limit only once the prefix is added: the inner
    // title has 43 characters, and "density - " makes it 53, so shortening removes the last four
    // digits.
    const int32_t samples = 123456789;
    d.SetSamples(&samples);
    d.SetType(DataType::Density, 0, true);
    const std::string inner = ui::MeasTitleToText(d, false, false);
    EXPECT_EQ(inner, "RMS ch:1 B:10-1000Hz FS:4096Hz NS:123456789");
    EXPECT_EQ(Title(d), "density - " + inner);
    const std::string shortened = Title(d, true);
    EXPECT_EQ(shortened, std::string(ui::FirstCodePoints("density - " + inner, ui::kShortTitleLength)));
    // This title is pure ASCII, so its byte size can be compared with a limit in characters.
    EXPECT_EQ(shortened.size(), ui::kShortTitleLength);
    EXPECT_EQ(Title(Cell(DataType::Undef), true), "???");
}

// A collection of a collection cannot be made, but a damaged record may say
// so: its nested title is unknown instead of endless.
TEST_F(Titles, NestedCollectionIsUnknown) {
    DataCellTypeParam d = Cell(DataType::Density);
    d.sourcetype = DataType::MinMax;
    EXPECT_EQ(Title(d), "density - ???");
    EXPECT_EQ(Title(d, true), "density - ???");
    d.type = DataType::MinMax;
    d.sourcetype = DataType::Density;
    EXPECT_EQ(Title(d), "min/max - ???");
}

} // namespace
