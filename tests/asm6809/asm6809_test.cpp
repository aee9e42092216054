// Assembler library tests: single statements against encodings checked by
// hand against the opcode map, a program using every directive, and the
// error messages with their line numbers.
#include "tools/asm6809/asm6809.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Sources held in strings or scratch files go through the assembler, and the result structure is
// compared field by field: bytes, origin, entry, symbols, emitted flags, listing and errors.
// Tables drive the single-statement and single-fault checks, so a new case is usually one more
// row. Longer programs cover what one statement cannot show, such as forward references, includes
// and gaps. The last tests feed a finished result to the image and symbol text functions, and the
// symbol text goes back through the assembler.
typedef std::vector<uint8_t> Bytes;

std::string join(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

// One statement and its full encoding, used by both the normal and the dialect table. The
// statement has no leading blank; the tests add it, since text in the first column is read as a
// label.
struct EncodingCase {
    const char *statement;
    Bytes bytes;
};

// Each statement is assembled at $4000 with the direct page at $20.
const EncodingCase ENCODINGS[] = {
    // immediate, 8 and 16 bits, page 2 and 3
    { "LDA #$12",          {0x86, 0x12} },
    { "ldb #'A'",          {0xC6, 0x41} },
    { "LDD #-2",           {0xCC, 0xFF, 0xFE} },
    { "CMPY #$1234",       {0x10, 0x8C, 0x12, 0x34} },
    { "CMPU #1",           {0x11, 0x83, 0x00, 0x01} },
    { "LDS #$8000",        {0x10, 0xCE, 0x80, 0x00} },
    { "ANDCC #$AF",        {0x1C, 0xAF} },
    { "ORCC #%01010000",   {0x1A, 0x50} },
    { "CWAI #$EF",         {0x3C, 0xEF} },
    // direct: chosen by SETDP, forced with <
    { "LDA $2010",         {0x96, 0x10} },
    { "LDA <$2011",        {0x96, 0x11} },
    { "STD <$10",          {0xDD, 0x10} },
    { "LDY $2020",         {0x10, 0x9E, 0x20} },
    { "CMPS $2030",        {0x11, 0x9C, 0x30} },
    { "JMP $2040",         {0x0E, 0x40} },
    { "NEG $2001",         {0x00, 0x01} },
    // extended: outside the direct page, or forced with >
    { "LDA $10",           {0xB6, 0x00, 0x10} },
    { "LDA >$2010",        {0xB6, 0x20, 0x10} },
    { "JSR $C000",         {0xBD, 0xC0, 0x00} },
    { "STS $1234",         {0x10, 0xFF, 0x12, 0x34} },
    { "CLR $8000",         {0x7F, 0x80, 0x00} },
    // inherent and the shift aliases
    { "NOP",               {0x12} },
    { "SWI2",              {0x10, 0x3F} },
    { "SWI3",              {0x11, 0x3F} },
    { "ABX",               {0x3A} },
    { "ASLA",              {0x48} },
    { "LSLA",              {0x48} },
    { "ASLB",              {0x58} },
    { "LSLB",              {0x58} },
    { "ASL $2000",         {0x08, 0x00} },
    { "LSL ,X",            {0x68, 0x84} },
    // register pairs and lists
    { "TFR X,Y",           {0x1F, 0x12} },
    { "EXG A,DP",          {0x1E, 0x8B} },
    { "tfr cc,b",          {0x1F, 0xA9} },
    { "EXG D,PC",          {0x1E, 0x05} },
    { "PSHS PC,U,Y,X,DP,B,A,CC", {0x34, 0xFF} },
    { "PULS A,B",          {0x35, 0x06} },
    { "PULU S,D",          {0x37, 0x46} },
    { "PSHU CC",           {0x36, 0x01} },
    // relative, short and long, aliases
    { "BRA *",             {0x20, 0xFE} },
    { "BEQ *+2",           {0x27, 0x00} },
    { "BHS *+$81",         {0x24, 0x7F} },
    { "BCC *+$81",         {0x24, 0x7F} },
    { "BLO *-126",         {0x25, 0x80} },
    { "BCS *-126",         {0x25, 0x80} },
    { "BSR *+2",           {0x8D, 0x00} },
    { "LBRA *",            {0x16, 0xFF, 0xFD} },
    { "LBSR *+3",          {0x17, 0x00, 0x00} },
    { "LBEQ *",            {0x10, 0x27, 0xFF, 0xFC} },
    { "LBHS *+4",          {0x10, 0x24, 0x00, 0x00} },
    { "LBCS $3000",        {0x10, 0x25, 0xEF, 0xFC} },
    // indexed: offsets in their shortest encoding
    { "LDA ,X",            {0xA6, 0x84} },
    { "LDA 0,Y",           {0xA6, 0xA4} },
    { "LDA 1,U",           {0xA6, 0x41} },
    { "LDA -16,S",         {0xA6, 0x70} },
    { "LDA 15,X",          {0xA6, 0x0F} },
    { "LDA 16,X",          {0xA6, 0x88, 0x10} },
    { "LDA -17,X",         {0xA6, 0x88, 0xEF} },
    { "LDA 127,Y",         {0xA6, 0xA8, 0x7F} },
    { "LDA -128,U",        {0xA6, 0xC8, 0x80} },
    { "LDA 128,S",         {0xA6, 0xE9, 0x00, 0x80} },
    { "LDA -129,X",        {0xA6, 0x89, 0xFF, 0x7F} },
    { "LDA <5,X",          {0xA6, 0x88, 0x05} },
    { "LDA >5,X",          {0xA6, 0x89, 0x00, 0x05} },
    { "LDA A,X",           {0xA6, 0x86} },
    { "LDA b,y",           {0xA6, 0xA5} },
    { "LDA D,S",           {0xA6, 0xEB} },
    { "LDA ,X+",           {0xA6, 0x80} },
    { "LDA ,Y++",          {0xA6, 0xA1} },
    { "LDA ,-U",           {0xA6, 0xC2} },
    { "LDA ,--S",          {0xA6, 0xE3} },
    // indexed indirect: no 5-bit form exists
    { "LDA [,X]",          {0xA6, 0x94} },
    { "LDA [0,X]",         {0xA6, 0x94} },
    { "LDA [5,X]",         {0xA6, 0x98, 0x05} },
    { "LDA [300,Y]",       {0xA6, 0xB9, 0x01, 0x2C} },
    { "LDA [,Y++]",        {0xA6, 0xB1} },
    { "LDA [,--U]",        {0xA6, 0xD3} },
    { "LDA [A,S]",         {0xA6, 0xF6} },
    { "LDA [D,X]",         {0xA6, 0x9B} },
    { "LDA [$1234]",       {0xA6, 0x9F, 0x12, 0x34} },
    // program counter: raw offsets and PCR targets
    { "LDA 5,PC",          {0xA6, 0x8C, 0x05} },
    { "LDA 1000,PC",       {0xA6, 0x8D, 0x03, 0xE8} },
    { "LDA *,PCR",         {0xA6, 0x8C, 0xFD} },
    { "LDA $5000,PCR",     {0xA6, 0x8D, 0x0F, 0xFC} },
    { "LDA [*,PCR]",       {0xA6, 0x9C, 0xFD} },
    { "LEAX -1,X",         {0x30, 0x1F} },
    { "LEAS 2,S",          {0x32, 0x62} },
    { "LDY 10,X",          {0x10, 0xAE, 0x0A} },
    { "STS [,U]",          {0x10, 0xEF, 0xD4} },
    { "CMPD >0,X",         {0x10, 0xA3, 0x89, 0x00, 0x00} },
    // data
    { "FCB \"AB\",0,'c'",   {0x41, 0x42, 0x00, 0x63} },
    { "FCB 'C',2,''',','",  {0x43, 0x02, 0x27, 0x2C} },
    { "FDB -1,$1234",      {0xFF, 0xFF, 0x12, 0x34} },
    { "FCC \"a;b\" ; note", {0x61, 0x3B, 0x62} },
    // comments and label forms
    { "LDA #1 ; LDA #2",   {0x86, 0x01} },
    { "LDA #';'",          {0x86, 0x3B} },
};

// The fixed origin makes position-dependent rows checkable by hand, with offsets counted from the
// next instruction. LBEQ * is four bytes long, so its offset is -4, $FFFC; LDA $5000,PCR also
// takes four, giving $5000 - $4004 = $0FFC. The offset rows sit on both sides of each size limit:
// 15,X fits in the postbyte, 16,X needs one more byte and 128,S needs two.
TEST(Asm6809Encoding, HandCheckedStatements)
{
    for (const EncodingCase &c : ENCODINGS) {
        // SETDP $20 lets the assembler pick direct addressing for $2010, giving 96 10, while $10
        // lies outside that page and becomes extended, B6 00 10.
        std::string source = " ORG $4000\n SETDP $20\n " + std::string(c.statement) + "\n";
        AsmResult r = asm6809_assemble(source);
        // Stops at the first failing row; the message looks at errors[0] only after checking that
        // there is one.
        ASSERT_TRUE(r.ok) << c.statement << ": " << (r.errors.empty() ? "" : r.errors[0]);
        EXPECT_EQ(r.origin, 0x4000u) << c.statement;
        EXPECT_EQ(r.bytes, c.bytes) << c.statement;
    }
}

// In the disassembler's dialect numbers are hex and the digit count of an
// indexed offset is its size; upper-case A, B, D are accumulators.
const EncodingCase DIALECT[] = {
    { "LDA  #12",       {0x86, 0x12} },
    { "LDA  .12",       {0x96, 0x12} },
    { "LDA  >0012",     {0xB6, 0x00, 0x12} },
    { "LDA  5,X",       {0xA6, 0x05} },
    { "LDA  0,X",       {0xA6, 0x00} },
    { "LDA  a,X",       {0xA6, 0x0A} },
    { "LDA  A,X",       {0xA6, 0x86} },
    { "LDA  d,Y",       {0xA6, 0x2D} },
    { "LDA  D,Y",       {0xA6, 0xAB} },
    { "LDA  -10,X",     {0xA6, 0x10} },
    { "LDA  05,X",      {0xA6, 0x88, 0x05} },
    { "LDA  -80,U",     {0xA6, 0xC8, 0x80} },
    { "LDA  0005,S",    {0xA6, 0xE9, 0x00, 0x05} },
    { "LDA  7f,PC",     {0xA6, 0x8C, 0x7F} },
    { "LDA  0001,PC",   {0xA6, 0x8D, 0x00, 0x01} },
    { "LDA  [0001,PC]", {0xA6, 0x9D, 0x00, 0x01} },
    { "LDA  FFF0",      {0xA6, 0x8F, 0xFF, 0xF0} },
    { "LDA  [FFF0]",    {0xA6, 0x9F, 0xFF, 0xF0} },
    { "BRA  >4000",     {0x20, 0xFE} },
    { "LBSR >4003",     {0x17, 0x00, 0x00} },
};

// How a number is written picks the encoding here, not its value: 5,X gives the 5-bit form A6 05,
// 05,X the 8-bit form A6 88 05 and 0005,S the 16-bit one. Even 0,X keeps a 5-bit offset, where the
// normal syntax drops a zero offset. Case matters too: a,X is offset 10, A,X the accumulator.
TEST(Asm6809Encoding, DisassemblerDialect)
{
    AsmOptions options;
    options.disasm_dialect = true;
    for (const EncodingCase &c : DIALECT) {
        // No SETDP is needed, because the dot and the > in the operand state the addressing mode
        // themselves.
        AsmResult r = asm6809_assemble(" ORG $4000\n " + std::string(c.statement) + "\n", options);
        ASSERT_TRUE(r.ok) << c.statement << ": " << (r.errors.empty() ? "" : r.errors[0]);
        EXPECT_EQ(r.bytes, c.bytes) << c.statement;
    }
}

TEST(Asm6809Encoding, ProgramWithEveryDirective)
{
    // Built so that the parts depend on each other: count is (table-data)/2, or ($1024 - $100F)/2
    // = 21/2 = 10, rounded down. A change of size anywhere between data and table therefore also
    // alters count and the LDX operand. The symbol n is SET twice, and each FCB must see the value
    // in force at its own line, first 1 and then 2.
    const std::string source = join({
        "* directives, forward references and expressions",
        "        ORG  $1000",
        "start   LDA  data        ; forward: extended, fixed in pass 1",
        "        BNE  next",
        "        LDX  #table",
        "next:   LEAY data,PCR",
        "        JMP  start",
        "data    FCB  1,$FF,-1,'Z'",
        "        FDB  start,-1",
        "        FCC  \"Hi;\"",
        "        FCS  /AB/",
        "        RMB  2",
        "        FILL 0,3",
        "        ALIGN 4",
        "table   FDB  *",
        "count   EQU  (table-data)/2",
        "        FCB  count",
        "n       SET  1",
        "        FCB  n",
        "n       SET  n+1",
        "        FCB  n,%101,$1F&$0F|$20,7%4,1<<3,$80>>4,~0&$FF,-(3*2)",
        "        END  start",
        "        FCB  $99     ; after END: ignored",
    });
    AsmResult r = asm6809_assemble(source);
    ASSERT_TRUE(r.ok) << r.errors[0];
    // The bytes run without holes from the origin, so space skipped by RMB and ALIGN appears as
    // $FF. FCS marks its last character by setting bit 7, turning B from $42 into $C2. The last
    // row holds the expressions in source order, for example $1F&$0F|$20 = $2F and -(3*2) = $FA.
    const Bytes expected = {
        0xB6, 0x10, 0x0F,             // 1000 LDA data
        0x26, 0x03,                   // 1003 BNE next
        0x8E, 0x10, 0x24,             // 1005 LDX #table
        0x31, 0x8D, 0x00, 0x03,       // 1008 LEAY data,PCR
        0x7E, 0x10, 0x00,             // 100C JMP start
        0x01, 0xFF, 0xFF, 0x5A,       // 100F FCB
        0x10, 0x00, 0xFF, 0xFF,       // 1013 FDB
        0x48, 0x69, 0x3B,             // 1017 FCC
        0x41, 0xC2,                   // 101A FCS
        0xFF, 0xFF,                   // 101C RMB (gap)
        0x00, 0x00, 0x00,             // 101E FILL
        0xFF, 0xFF, 0xFF,             // 1021 ALIGN (gap)
        0x10, 0x24,                   // 1024 FDB *
        0x0A,                         // 1026 count
        0x01,                         // 1027 n
        0x02, 0x05, 0x2F, 0x03, 0x08, 0x08, 0xFF, 0xFA,
    };
    EXPECT_EQ(r.origin, 0x1000u);
    EXPECT_EQ(r.bytes, expected);
    // The entry address comes from the operand of END.
    EXPECT_EQ(r.entry, 0x1000);
    EXPECT_EQ(r.symbols.at("next"), 0x1008);
    EXPECT_EQ(r.symbols.at("count"), 10);
    // emitted runs parallel to bytes, one flag for each address from the origin on; the sizes must
    // agree before it is indexed.
    ASSERT_EQ(r.emitted.size(), r.bytes.size());
    // Only the flag tells a gap from a real $FF: the RMB bytes at $101C were skipped, while FILL
    // at $101E wrote its zeros.
    EXPECT_FALSE(r.emitted[0x101C - 0x1000]);
    EXPECT_TRUE(r.emitted[0x101E - 0x1000]);
    EXPECT_NE(r.listing.find("1005  8E 10 24        [3]"), std::string::npos) << r.listing;
}

// A forward symbol first seen where a short form would fit must keep the
// long form pass 1 chose, or every label after it would move.
TEST(Asm6809Encoding, ForwardReferencesKeepPassOneSizes)
{
    // All three operands are defined further down, so their values are unknown when pass 1 has to
    // settle the sizes.
    const std::string source = join({
        "        ORG  $0000",
        "        LDA  page0",       // in the direct page, but not yet known
        "        LDA  small,X",     // a 5-bit offset, not yet known
        "        LDA  near,PCR",
        "after   NOP",
        "page0   EQU  $0010",
        "small   EQU  3",
        "near    NOP",
    });
    AsmResult r = asm6809_assemble(source);
    ASSERT_TRUE(r.ok) << r.errors[0];
    // The first three instructions take 3, 4 and 4 bytes. The PCR offset counts from $000B to near
    // at $000C, hence 00 01 in its 16-bit form.
    const Bytes expected = {0xB6, 0x00, 0x10, 0xA6, 0x89, 0x00, 0x03, 0xA6, 0x8D, 0x00, 0x01, 0x12, 0x12};
    EXPECT_EQ(r.bytes, expected);
    // 3 + 4 + 4 = 11. With the short forms the final values would allow, 2 + 2 + 3 bytes, this
    // label would sit at $0007 instead.
    EXPECT_EQ(r.symbols.at("after"), 0x000B);
}

TEST(Asm6809Encoding, LabelsAreCaseSensitiveAndMnemonicsAreNot)
{
    // Loop is at 0 and loop at 1. The first branch ends at 4, giving -4 or $FC, and the second
    // ends at 6, giving -5 or $FB; folding the labels' case would make them duplicates.
    AsmResult r = asm6809_assemble("Loop nop\nloop NOP\n bra Loop\n BRA loop\n");
    ASSERT_TRUE(r.ok) << r.errors[0];
    EXPECT_EQ(r.bytes, (Bytes{0x12, 0x12, 0x20, 0xFC, 0x20, 0xFB}));
}

TEST(Asm6809Encoding, IncludeSearchesTheIncludingDirectoryThenTheList)
{
    namespace fs = std::filesystem;
    TempDir scratch("asm6809_include");
    fs::path root = scratch.path();
    fs::create_directories(root / "src");
    fs::create_directories(root / "lib");
    // local.inc exists only beside main.asm and shared.inc only in lib, so each INCLUDE needs a
    // different one of the two search steps. VALUE is used in main.asm after its definition in the
    // included file. Each temporary stream closes at the end of its statement, so the text is on
    // disk before the assembler reads it.
    std::ofstream(root / "src" / "main.asm") << " ORG $100\n INCLUDE \"local.inc\"\n INCLUDE \"shared.inc\"\n LDA #VALUE\n";
    std::ofstream(root / "src" / "local.inc") << " FCB 1\n";
    // The first version carries a deliberate fault on its third line, to see which file and line
    // the message names.
    std::ofstream(root / "lib" / "shared.inc") << "VALUE EQU 7\n FCB 2\n FCB 300\n";
    AsmOptions options;
    options.include_dirs.push_back((root / "lib").string());
    AsmResult r = asm6809_assemble_file((root / "src" / "main.asm").string(), options);
    ASSERT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    // The message names the included file and its own line.
    EXPECT_EQ(r.errors[0], (root / "lib" / "shared.inc").string() + ":3: value too large for a byte: 300");

    // The file is rewritten without the fault, and the same main.asm and options must now
    // assemble.
    std::ofstream(root / "lib" / "shared.inc") << "VALUE EQU 7\n FCB 2\n";
    r = asm6809_assemble_file((root / "src" / "main.asm").string(), options);
    ASSERT_TRUE(r.ok) << r.errors[0];
    EXPECT_EQ(r.bytes, (Bytes{0x01, 0x02, 0x86, 0x07}));
}

// A faulty source given line by line, the 1-based line to be blamed, and a text that must occur in
// the message.
struct ErrorCase {
    const char *what;
    std::vector<std::string> lines;
    int line;
    const char *message;
};

// Many rows sit one step past a limit. BRA far ends at 2 and far is at 130, an offset of 128
// against a maximum of 127; the backward branch ends at 130 and aims at 0, hence -130. Byte
// operands may be signed or unsigned, so the first refused values are 256 and -129. In the overlap
// row the first FCB fills $10 and $11, and the second starts on $11.
const ErrorCase ERRORS[] = {
    { "undefined symbol",   {" NOP", " LDA nowhere"}, 2, "undefined symbol 'nowhere'" },
    { "undefined in data",  {" FDB 1,later+1"}, 1, "undefined symbol 'later'" },
    { "duplicate label",    {"here NOP", " NOP", "here NOP"}, 3, "duplicate symbol 'here' (first defined at <source>:1)" },
    { "duplicate EQU",      {"v EQU 1", "v EQU 2"}, 2, "duplicate symbol 'v'" },
    { "branch forward",     {" BRA far", " RMB 128", "far NOP"}, 1, "branch out of range: offset 128 (-128..127)" },
    { "branch backward",    {"back NOP", " RMB 127", " BNE back"}, 3, "branch out of range: offset -130" },
    { "immediate store",    {" STA #1"}, 1, "bad addressing mode: STA has no immediate form" },
    { "LEA extended",       {" LEAX $1234"}, 1, "bad addressing mode: LEAX has no extended form" },
    { "operand on inherent", {" RTS 1"}, 1, "RTS takes no operand" },
    { "missing operand",    {" LDA"}, 1, "LDA needs an operand" },
    { "immediate too big",  {" LDA #256"}, 1, "value too large for a byte: 256" },
    { "immediate too small", {" CMPB #-129"}, 1, "value too large for a byte: -129" },
    { "FCB too big",        {" FCB 1,300"}, 1, "value too large for a byte: 300" },
    { "FDB too big",        {" FDB $10000"}, 1, "value too large for a word: 65536" },
    { "forced 8-bit",       {" LDA <200,X"}, 1, "offset 200 does not fit in 8 bits" },
    { "direct page",        {" SETDP $20", " LDA <$3010"}, 2, "address $3010 is outside the direct page $2000" },
    { "unknown mnemonic",   {" LDQ #1"}, 1, "unknown instruction 'LDQ'" },
    { "bad register list",  {" PSHS A,S"}, 1, "bad register in list of PSHS: 'S'" },
    { "bad transfer",       {" TFR A,Q"}, 1, "bad register for TFR: 'Q'" },
    { "offset on auto",     {" LDA 1,X+"}, 1, "no offset allowed with X+" },
    { "forward RMB",        {" RMB size", "size EQU 2"}, 1, "value must be known before use here: 'size' is defined later" },
    { "division by zero",   {" FCB 1/0"}, 1, "division by zero" },
    { "unclosed string",    {" FCC /abc"}, 1, "unclosed string" },
    { "bad number",         {" LDA #12AB"}, 1, "bad digit in number: 12A" },
    { "past 64K",           {" ORG $FFFF", " LDD #1"}, 2, "code runs past $FFFF" },
    { "overlap",            {" ORG $10", " FCB 1,2", " ORG $11", " FCB 3"}, 4, "code at $0011 overlaps code from <source>:2" },
    { "missing include",    {" INCLUDE \"no-such-file.inc\""}, 1, "cannot find include file \"no-such-file.inc\"" },
    { "include directory",  {" NOP", " INCLUDE \"/\""}, 2, "cannot find include file \"/\"" },
};

// Exactly one error is demanded, so a fault must neither be repeated nor set off follow-on
// messages. A failed run must also hand back no bytes at all, so a caller cannot take part of a
// program for a whole one.
TEST(Asm6809Errors, EachFaultIsReportedOnceAtItsLine)
{
    for (const ErrorCase &c : ERRORS) {
        AsmResult r = asm6809_assemble(join(c.lines));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.bytes.empty()) << c.what;
        // Has to stay an ASSERT: it ends the test before the lines below index errors[0] of an
        // empty list.
        ASSERT_EQ(r.errors.size(), 1u) << c.what << ": " << (r.errors.empty() ? "" : r.errors[0]) << " / "
                                       << (r.errors.size() > 1 ? r.errors[1] : "");
        // Text assembled without a file name is reported as <source>.
        std::string prefix = "<source>:" + std::to_string(c.line) + ": ";
        // Comparing the first prefix.size() characters makes this a starts-with test, so the place
        // has to come first in the message.
        EXPECT_EQ(r.errors[0].compare(0, prefix.size(), prefix), 0) << c.what << ": " << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << c.what << ": " << r.errors[0];
    }
}

// A line in error still takes the room pass 1 gave it, so the labels
// after it stay put and the real faults are not buried under others.
TEST(Asm6809Errors, BadLinesDoNotMoveTheLabelsAfterThem)
{
    AsmOptions options;
    // The name given here replaces <source> in the messages, although the text still comes from
    // memory.
    options.file_name = "prog.asm";
    // Each bad line has a size that does not hang on the bad value: FCB has three items whatever
    // gone is, and the count of FILL is its second operand, 2, not the undefined lost. So target
    // has a firm address and the final BRA has nothing to report.
    const std::string source = join({
        " LDA missing",
        " LDA #999",
        " FCB 1,gone,2",
        " FILL lost,2",
        "target NOP",
        " BRA target",
    });
    AsmResult r = asm6809_assemble(source, options);
    // Comparing the whole list checks the order as well, and that no fifth message follows.
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "prog.asm:1: undefined symbol 'missing'",
                            "prog.asm:2: value too large for a byte: 999",
                            "prog.asm:3: undefined symbol 'gone'",
                            "prog.asm:4: undefined symbol 'lost'",
                        }));
}

TEST(Asm6809Image, LaysOutTheRangeAndRefusesCodeOutsideIt)
{
    // Emits $8002 and $8004 with a reserved byte at $8003 between them.
    AsmResult r = asm6809_assemble(" ORG $8002\n FCB 1\n RMB 1\n FCB 2\n");
    ASSERT_TRUE(r.ok);
    std::vector<uint8_t> out;
    std::string error;
    // The six bytes cover $8000 to $8005. The fill value also replaces the gap at $8003, though a
    // gap reads as $FF in the assembled bytes themselves.
    ASSERT_TRUE(asm6809_image(r, 0x8000, 6, 0x00, out, error)) << error;
    EXPECT_EQ(out, (Bytes{0x00, 0x00, 0x01, 0x00, 0x02, 0x00}));

    // The code spans $8002 to $8004: a base of $8003 misses its first byte, a size of 4 ends at
    // $8003 and misses its last, and a size of 0 has room for none.
    const struct { uint32_t base, size; } OUTSIDE[] = {
        {0x8003, 8},   // first byte below the base
        {0x8000, 4},   // last byte at the end
        {0x8000, 0},
    };
    for (const auto &o : OUTSIDE) {
        // A marker byte, to show that a refused call leaves the caller's buffer as it was.
        std::vector<uint8_t> kept = {0xAB};
        error.clear();
        EXPECT_FALSE(asm6809_image(r, o.base, o.size, 0xFF, kept, error)) << o.base << "+" << o.size;
        EXPECT_NE(error.find("outside"), std::string::npos) << error;
        EXPECT_EQ(kept, Bytes{0xAB});
    }
}

TEST(Asm6809Symbols, SymbolTextCanBeIncludedBack)
{
    // Mixes addresses with a negative constant, and defines neg before last so that source order
    // and name order differ.
    AsmResult r = asm6809_assemble("first NOP\nneg EQU -2\n ORG $C000\nlast NOP\n");
    ASSERT_TRUE(r.ok);
    std::string text = asm6809_symbol_text(r);
    // Sorted by name, with addresses as four hex digits and the negative value in signed decimal.
    EXPECT_EQ(text, "first                   EQU $0000\n"
                    "last                    EQU $C000\n"
                    "neg                     EQU -2\n");
    // The symbol text is put in front of a line that uses it; -2 has to come back as a signed
    // value to be stored as the word $FFFE.
    AsmResult back = asm6809_assemble(text + " FDB last,neg\n");
    ASSERT_TRUE(back.ok) << back.errors[0];
    EXPECT_EQ(back.bytes, (Bytes{0xC0, 0x00, 0xFF, 0xFE}));
}

} // namespace
