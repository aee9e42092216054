// The free BASIC's language, typed at its prompt: expressions, types,
// control flow, strings, errors, each checked on the screen's text.
#include "tests/basic/basic_fixture.h"

namespace {

// A program typed line by line, then a direct command, and what the
// command prints (one "\n" after each row).
struct RunCase {
    // Goes into SCOPED_TRACE, so a failure names its case.
    const char *name;
    // Empty when the case needs only the direct command.
    std::vector<std::string> program;
    const char *command;
    // Compared whole with what run() returns, not searched for. Blanks at the end of a row are
    // left out, such as the one PRINT puts after a number.
    const char *out;
};

// Runs tables of cases on the fixture's machine. Tests whose steps build on each other, or that
// type while a program runs, drive the fixture directly instead.
class BasicLang : public BasicTest {
protected:
    // The cases of a table share one machine and run in order. EXPECT_EQ lets the later ones run
    // after a failure.
    void check(const std::vector<RunCase> &cases) {
        for (const RunCase &c : cases) {
            SCOPED_TRACE(c.name);
            enter({ "NEW" });
            enter(c.program);
            EXPECT_EQ(run(c.command), c.out) << screen();
        }
    }
};

}  // namespace

// A number prints with a blank or a minus in front and a blank behind, hence two blanks between
// positive numbers. Division by @ cuts toward zero and MOD keeps the dividend's sign: -17 is
// -3*5-2. Truth is -1, all bits set, so the logic operators work bit by bit: 12 AND 10 is 8. NOT
// 1=2 gives -1 only because the relation is taken first; (NOT 1)=2 would give 0.
TEST_F(BasicLang, IntegerArithmeticAndPrecedence) {
    check({
        { "precedence", {}, "PRINT 1+2*3;(1+2)*3;7-2-1;2*3+4*5", " 7  9  4  26\n" },
        { "unary minus", {}, "PRINT -3+5;- 2*3;-(4)", " 2 -6 -4\n" },
        { "integer division and MOD", {}, "PRINT 17@5;17 MOD 5;-17@5;-17 MOD 5", " 3  2 -3 -2\n" },
        { "relations", {}, "PRINT 1<2;2<1;3=3;3<>3;2>=2;1<=0", "-1  0 -1  0 -1  0\n" },
        { "logic", {}, "PRINT 12 AND 10;12 OR 10;12 XOR 10;NOT 0;0 IMP 0;5 EQV 5", " 8  14  6 -1 -1 -1\n" },
        { "logic below relations", {}, "PRINT 1<2 AND 2<3;NOT 1=2", "-1 -1\n" },
        { "hex and octal", {}, "PRINT &H7F;&O17;&HFF+1", " 127  15  256\n" },
        { "percent variables", {}, "A%=7:B%=A%*A%-1:PRINT B%;A%", " 48  7\n" },
    });
}

// A FOR limit is included: 1, 4, 7 and 10 are printed, and 13 ends the loop. NEXT J%,I% must close
// the inner loop first. The END before the subroutines keeps the program from running into them
// and meeting a RETURN with no GOSUB. RESTORE goes back to the first DATA item, so D% reads 12
// again.
TEST_F(BasicLang, ProgramControlFlow) {
    check({
        { "FOR with integer step",
          { "10 FOR I%=1 TO 10 STEP 3", "20 PRINT I%;", "30 NEXT I%", "40 PRINT \"END\"" },
          "RUN", " 1  4  7  10 END\n" },
        { "FOR downward, nested, NEXT with two names",
          { "10 FOR I%=3 TO 1 STEP -1:FOR J%=1 TO 2", "20 PRINT I%*10+J%;", "30 NEXT J%,I%" },
          "RUN", " 31  32  21  22  11  12\n" },
        { "GOSUB nested and RETURN",
          { "10 GOSUB 100:PRINT \"C\":END", "100 PRINT \"A\";:GOSUB 200:RETURN", "200 PRINT \"B\";:RETURN" },
          "RUN", "ABC\n" },
        { "ON GOTO and ON GOSUB",
          { "10 FOR K%=1 TO 3:ON K% GOSUB 100,200,300:NEXT:END",
            "100 PRINT \"X\";:RETURN", "200 PRINT \"Y\";:RETURN", "300 PRINT \"Z\":RETURN" },
          "RUN", "XYZ\n" },
        { "IF THEN ELSE",
          { "10 FOR K%=1 TO 3", "20 IF K%=2 THEN PRINT \"TWO\"; ELSE PRINT K%;", "30 NEXT" },
          "RUN", " 1 TWO 3\n" },
        { "IF THEN line number",
          { "10 A%=5", "20 IF A%>3 THEN 40", "30 PRINT \"NO\"", "40 PRINT \"YES\"" },
          "RUN", "YES\n" },
        { "DATA READ RESTORE",
          { "10 READ A%,B$,C%", "20 PRINT A%;B$;C%", "30 RESTORE:READ D%:PRINT D%", "40 DATA 12,\"HI THERE\",-3" },
          "RUN", " 12 HI THERE-3\n 12\n" },
    });
}

// Positions count from 1: "CA" is found at 3 in "ABCABC", and MID$(B$,4,3) is "LO" and a blank,
// which is lost at the row's end. STR$(12) keeps the blank of the sign. A string that only begins
// another is the smaller, so "AB"<"A" is 0.
TEST_F(BasicLang, StringsAndTheirFunctions) {
    check({
        { "concatenation and functions", {},
          "A$=\"HELLO\":B$=A$+\" WORLD\":PRINT B$;LEN(B$);LEFT$(B$,2);RIGHT$(B$,3);MID$(B$,4,3)",
          "HELLO WORLD 11 HERLDLO\n" },
        { "CHR$ ASC STR$ VAL", {}, "PRINT CHR$(65);ASC(\"B\");STR$(12);VAL(\"34\")+1", "A 66  12 35\n" },
        { "comparisons", {}, "PRINT \"A\"<\"B\";\"AB\"=\"AB\";\"AB\"<\"A\"", "-1 -1  0\n" },
        { "INSTR STRING$ SPACE$ HEX$", {}, "PRINT INSTR(\"ABCABC\",\"CA\");STRING$(3,\"*\");SPACE$(2);HEX$(255)",
          " 3 ***  FF\n" },
    });
}

TEST_F(BasicLang, ErrorsNameTheLine) {
    check({
        { "syntax error in a line", { "10 PRINT 1", "20 PRINT (" }, "RUN", " 1\nSyntax error in 20\n" },
        { "direct error", {}, "PRINT 1/0%", "Division by zero\n" },
        { "undefined line", { "10 GOTO 99" }, "RUN", "Undefined line number in 10\n" },
        { "RETURN without GOSUB", { "10 RETURN" }, "RUN", "RETURN without GOSUB in 10\n" },
        { "NEXT without FOR", { "10 NEXT" }, "RUN", "NEXT without FOR in 10\n" },
        { "type mismatch", {}, "A$=1", "Type mismatch\n" },
        { "out of data", { "10 READ A%" }, "RUN", "Out of DATA in 10\n" },
    });
}

// A single prints up to 7 digits, a double 16. Division by / keeps its fraction even between
// integers, and storing in an integer rounds: I=7/2 gives 4. A% * A% with 300 is 90000, past
// 32767, so the result changes type and no error is raised. The constant 123456789 prints in full,
// but through the single A it comes out as 1.234568E+08.
TEST_F(BasicLang, FourTypesAndTheirPrinting) {
    check({
        { "single by default", {}, "A=1.5:B=A*2:PRINT A;B;1/3;10/4", " 1.5  3  .3333333  2.5\n" },
        { "double", {}, "A#=1/3#:PRINT A#", " .3333333333333333\n" },
        { "integer overflow goes to single", {}, "A%=300:PRINT A%*A%;32767+1", " 90000  32768\n" },
        { "CINT rounds on assignment", {}, "A%=2.6:B%=-2.6:PRINT A%;B%", " 3 -3\n" },
        { "DEFINT and DEFSTR", {}, "DEFINT I-K:DEFSTR S:I=7/2:S=\"X\":PRINT I;S", " 4 X\n" },
        { "negative and small", {}, "A=123456789:PRINT -0.25;1E-3;A;123456789", "-.25  .001  1.234568E+08  123456789\n" },
    });
}

// Bounds are included and start at 0: an array used without DIM has A(10), and DIM A(2) refuses
// A(3). Each M% element holds its own subscripts, I%*10+J%, so a wrong offset would show as a
// wrong number. FNS(3) sets X to 3 only for the call: 3*3+1 is 10, and X is 5 again afterwards.
TEST_F(BasicLang, ArraysAndUserFunctions) {
    check({
        { "implicit dimension of 10", {}, "A(10)=5:A(3)=2:PRINT A(10)+A(3);A(0)", " 7  0\n" },
        { "two dimensions", { "10 DIM M%(3,4)", "20 FOR I%=0 TO 3:FOR J%=0 TO 4:M%(I%,J%)=I%*10+J%:NEXT J%,I%",
                              "30 PRINT M%(2,3);M%(3,4);M%(0,1)" }, "RUN", " 23  34  1\n" },
        { "string array", { "10 DIM S$(2)", "20 S$(1)=\"AB\":S$(2)=S$(1)+\"C\"", "30 PRINT S$(2);S$(1)" },
          "RUN", "ABCAB\n" },
        { "subscript out of range", { "10 DIM A(2)", "20 A(3)=1" }, "RUN", "Subscript out of range in 20\n" },
        { "DEF FN with a parameter that keeps its value",
          { "10 X=5:DEF FNS(X)=X*X+1", "20 PRINT FNS(3);X" }, "RUN", " 10  5\n" },
    });
}

// Steps of .5 and .25 are exact in binary, so the loops land right on their limits and the last
// value is printed too.
TEST_F(BasicLang, FractionalAndNegativeSteps) {
    check({
        { "step 0.5", { "10 FOR X=1 TO 2.5 STEP .5:PRINT X;:NEXT" }, "RUN", " 1  1.5  2  2.5\n" },
        { "step -0.25", { "10 FOR X=1 TO 0 STEP -.25:PRINT X;:NEXT X" }, "RUN", " 1  .75  .5  .25  0\n" },
    });
}

TEST_F(BasicLang, OnErrorResumeErrErl) {
    check({
        { "handler sees ERR and ERL, RESUME NEXT goes on",
          { "10 ON ERROR GOTO 100", "20 A=1/0", "30 PRINT \"AFTER\"", "40 END",
            "100 PRINT ERR;ERL:RESUME NEXT" },
          "RUN", " 11  20\nAFTER\n" },
        { "ERROR n raises it", { "10 ON ERROR GOTO 50", "20 ERROR 13", "30 END", "50 PRINT ERR:RESUME 30" },
          "RUN", " 13\n" },
        { "without a handler", { "10 ERROR 6" }, "RUN", "Overflow in 10\n" },
    });
}

// Each pass stores 42 to 44 characters in S$, over 8000 in all against a space of 500. What is
// live at one time, five strings of 44 and T$ of 45, is only 265, so the program can finish only
// if dead strings are reclaimed. Pass 200 fills S$(0), since 200 MOD 5 is 0, and pass 199 fills
// S$(4): 40 letters and " 199" make 44.
TEST_F(BasicLang, StringSpaceIsCollectedUnderPressure) {
    check({
        { "strings that outgrow the string space many times",
          { "10 CLEAR 500", "20 DIM S$(5)", "30 FOR I%=1 TO 200", "40 S$(I% MOD 5)=STRING$(40,65+I% MOD 5)+STR$(I%)",
            "50 T$=S$((I%+1) MOD 5)+\"!\"", "60 NEXT", "70 PRINT LEFT$(S$(0),3);RIGHT$(S$(0),4);LEN(S$(4))",
            "80 PRINT FRE(\"\")>0" },
          "RUN", "AAA 200 44\n-1\n" },
        // Past 127 characters a string's length and the cuts' starts are
        // no signed offsets, in the collection's moves as in the cuts.
        { "strings of over 127 characters, collected, cut and searched",
          { "10 CLEAR 1500", "20 FOR I%=1 TO 20:A$=STRING$(197,\"A\")+\"XYZ\":B$=STRING$(150,66):C$=A$+\"\":NEXT",
            "30 PRINT LEN(A$);RIGHT$(A$,3);MID$(A$,198,2);INSTR(A$,\"XYZ\");RIGHT$(B$,2);RIGHT$(C$,3)" },
          "RUN", " 200 XYZXY 198 BBXYZ\n" },
    });
}

// The three commands share one program, so there is no NEW between them. The second CONT fails
// because the program has run to its end.
TEST_F(BasicLang, StopAndCont) {
    enter({ "NEW", "10 PRINT \"A\"", "20 STOP", "30 PRINT \"B\"" });
    EXPECT_EQ(run("RUN"), "A\nBreak in 20\n");
    EXPECT_EQ(run("CONT"), "B\n");
    EXPECT_EQ(run("CONT"), "Can't continue\n");
}

TEST_F(BasicLang, StopKeyBreaksARunningProgram) {
    enter({ "NEW", "10 I%=I%+1:GOTO 10" });
    // The program never ends by itself, so nothing may wait for the prompt before the key is in.
    type_line("RUN");
    run_frames(50);
    // The STOP key's code, put in the monitor's key ring as its keyboard
    // interrupt does (the key has no place in the machine's matrix).
    uint8_t head = peek(sym("KHEAD"));
    poke(sym("KBUF") + head, 0x02);
    // The ring has 16 places, so the head goes from 15 back to 0.
    poke(sym("KHEAD"), uint8_t((head + 1) & 15));
    ASSERT_TRUE(wait_ready()) << screen();
    EXPECT_NE(screen().find("Break in 10"), std::string::npos) << screen();
    // Variables outlive the break: I% has counted up, and the relation prints -1, a text that
    // appears in none of the lines typed here.
    type_line("PRINT I%>0");
    ASSERT_TRUE(wait_ready());
    EXPECT_NE(screen().find("-1"), std::string::npos) << screen();
}

// The format starts again for each value left over. "##.##" is five wide, so 100 does not fit and
// prints in full behind a %. & takes the whole string, ! its first character. A trailing - leaves
// a blank for positive numbers, and ** fills the unused places with stars. Without a field the
// plain text is still printed before the error.
TEST_F(BasicLang, PrintUsing) {
    check({
        { "number fields", {}, "PRINT USING \"##.##\";3.14159;-2;100", " 3.14-2.00%100.00\n" },
        { "text around fields, strings", {}, "PRINT USING \"A=### & !\";12;\"XY\";\"QR\"", "A= 12 XY Q\n" },
        { "commas, fill and sign", {}, "PRINT USING \"**#,###.#-\";1234.56;-5", "**1,234.6 ******5.0-\n" },
        { "a format without a field", {}, "PRINT USING \"AB\";1", "AB\nIllegal function call\n" },
    });
}

TEST_F(BasicLang, InputReadsTypedValues) {
    enter({ "NEW", "10 INPUT \"NAME\";N$", "20 INPUT A%,B", "30 PRINT N$;A%+B" });
    // The prompt comes back only after every answer is in, so fixed runs of frames give each INPUT
    // time to ask.
    type_line("RUN");
    run_frames(20);
    type_text("BOB\n");
    run_frames(20);
    type_text("X\n");                // not a number: asked again
    run_frames(20);
    // The refused line is asked for as a whole, so both values are typed: 3+1.5 gives the 4.5
    // looked for below.
    type_text("3,1.5\n");
    ASSERT_TRUE(wait_ready()) << screen();
    std::string s = screen();
    EXPECT_NE(s.find("NAME? BOB"), std::string::npos) << s;
    EXPECT_NE(s.find("?Redo from start"), std::string::npos) << s;
    EXPECT_NE(s.find("BOB 4.5"), std::string::npos) << s;
}

// DELETE ends the direct line, so the RUN behind it prints nothing. TAB counts columns from 0: B
// stands in column 5, after A and four blanks. ELSE belongs to the nearest IF: tied to the outer
// one, whose condition is true, it would print nothing.
TEST_F(BasicLang, ProgramStatements) {
    check({
        { "TRON shows each line run", { "10 A%=1", "20 PRINT A%" }, "TRON:RUN:TROFF", "[10][20] 1\n" },
        { "DELETE a range", { "10 PRINT 1", "20 PRINT 2", "30 PRINT 3", "40 PRINT 4" }, "DELETE 20-30:RUN",
          "" },
        { "CLEAR forgets the variables", {}, "A%=5:CLEAR:PRINT A%", " 0\n" },
        { "TAB and SPC", {}, "PRINT \"A\";TAB(5);\"B\";SPC(3);\"C\"", "A    B   C\n" },
        { "comma zones", {}, "PRINT 1,2", " 1             2\n" },
        { "FOR again with the same variable drops the old loop",
          { "10 FOR I%=1 TO 2:FOR I%=5 TO 6:PRINT I%;:NEXT I%" }, "RUN", " 5  6\n" },
        { "GOTO into a line further on, then back", { "10 GOTO 30", "20 PRINT \"B\":END", "30 PRINT \"A\";:GOTO 20" },
          "RUN", "AB\n" },
        { "ELSE of a nested IF", { "10 A%=1:B%=0", "20 IF A% THEN IF B% THEN PRINT \"X\" ELSE PRINT \"Y\"" },
          "RUN", "Y\n" },
        { "DEFSTR", {}, "DEFSTR S:S=\"A\"+\"B\":PRINT S", "AB\n" },
    });
    // The empty output in the table cannot tell which lines went, so LIST shows that exactly 20
    // and 30 are gone.
    enter({ "NEW", "10 PRINT 1", "20 PRINT 2", "30 PRINT 3", "40 PRINT 4" });
    EXPECT_EQ(run("DELETE 20-30"), "");
    EXPECT_EQ(run("LIST"), "10 PRINT 1\n40 PRINT 4\n");
}

TEST_F(BasicLang, LineInputTakesTheWholeLine) {
    enter({ "NEW", "10 LINE INPUT \"TEXT:\";T$", "20 PRINT LEN(T$);T$" });
    type_line("RUN");
    run_frames(20);
    // The comma and the quotes are part of the value, which makes it 8 characters long.
    type_text("A, B \"C\"\n");
    ASSERT_TRUE(wait_ready()) << screen();
    EXPECT_NE(screen().find(" 8 A, B \"C\""), std::string::npos) << screen();
}

// Every GOSUB without a RETURN keeps some memory, so the endless one must end in an error. In the
// ON ERROR loop, RESUME NEXT must make the handler ready again, or the second 1/0 would stop the
// program instead of printing 2.
TEST_F(BasicLang, BadProgramsStopWithTheirErrorNeverAHang) {
    check({
        { "endless GOSUB", { "10 GOSUB 10" }, "RUN", "Out of memory in 10\n" },
        { "string too long", {}, "A$=STRING$(200,\"A\"):B$=A$+A$", "String too long\n" },
        { "out of string space", { "10 CLEAR 10", "20 A$=STRING$(20,\"A\")" }, "RUN", "Out of string space in 20\n" },
        { "floating division by zero", {}, "PRINT 1/0", "Division by zero\n" },
        { "overflow", {}, "PRINT 1E38*10", "Overflow\n" },
        { "undefined function", {}, "PRINT FNZ(1)", "Undefined user function\n" },
        { "RESUME without error", {}, "RESUME", "RESUME without error\n" },
        { "DEF FN typed directly", {}, "DEF FNA(X)=X", "Illegal direct\n" },
        { "string and number", {}, "PRINT \"A\"+1", "Type mismatch\n" },
        { "an expression cut short", {}, "PRINT 1+", "Syntax error\n" },
        { "negative subscript", {}, "A(-1)=0", "Subscript out of range\n" },
        { "CONT after an error", { "10 ERROR 5" }, "RUN:CONT", "Illegal function call in 10\n" },
        { "ON ERROR in a loop, each error handled", { "10 ON ERROR GOTO 100", "20 FOR I%=1 TO 3:A=1/0:NEXT", "30 END",
                                                        "100 PRINT I%;:RESUME NEXT" }, "RUN", " 1  2  3\n" },
    });
    // The prompt still answers after all of them.
    EXPECT_EQ(run("PRINT 2+2"), " 4\n");
}

TEST_F(BasicLang, TheLineEditorInsertsAndDeletes) {
    type_text("CLS\n");
    ASSERT_TRUE(wait_ready());
    // INS opens a blank under the cursor, typing writes over what is
    // there; EFF takes the character under the cursor out.
    type_text("PRINT 13");
    // The cursor goes back onto the 3, so the blank opens between 1 and 3.
    type_key(KEY_LEFT);
    type_key(KEY_INSERT);
    type_text("2");
    // The 2 has filled the blank; the 4 now writes over the 3, leaving 124X5.
    type_text("4X5");
    // Two steps back from behind the 5 reach the X, and deleting it leaves 1245.
    type_key(KEY_LEFT);
    type_key(KEY_LEFT);
    type_key(KEY_DELETE);
    type_line("");
    ASSERT_TRUE(wait_ready()) << screen();
    // Looks for both rows together: the edited line, then its result, which shows that the line
    // was run as it stands on the screen.
    EXPECT_NE(screen().find("PRINT 1245\n 1245\n"), std::string::npos) << screen();
}

// The second number of CLEAR is the last address BASIC may use, so &H8000 is the first one left
// alone. FRE(0) is compared exactly: a change in the memory the interpreter keeps for itself
// changes 6609. HEX$ shows a negative number as 16 bits, so -1 is FFFF.
TEST_F(BasicLang, ClearSetsTheStringSpaceAndTheTopOfMemory) {
    check({
        { "the top moves down, the free bytes with it", {},
          "CLEAR 300,&H7FFF:PRINT FRE(0);FRE(\"\")", " 6609  300\n" },
        { "machine code above the top survives RUN", { "10 CLEAR ,&H7FFF", "20 PRINT PEEK(&H8000)" },
          "POKE &H8000,77:RUN", " 77\n" },
        { "HEX$ and OCT$", {}, "PRINT HEX$(-1);\" \";OCT$(8);\" \";HEX$(&HA0)", "FFFF 10 A0\n" },
    });
}

TEST_F(BasicLang, MidStatementAndInputString) {
    check({
        { "MID$ replaces in place, keeping the length", {},
          "A$=\"ABCDEF\":MID$(A$,2,3)=\"XYZW\":PRINT A$:MID$(A$,5)=\"12345\":PRINT A$", "AXYZEF\nAXYZ12\n" },
        { "a program's literal is copied before it changes",
          { "10 A$=\"HELLO\":MID$(A$,1)=\"J\":PRINT A$", "20 LIST 10" }, "RUN",
          "JELLO\n10 A$=\"HELLO\":MID$(A$,1)=\"J\":PRINT A$\n" },
    });
    enter({ "NEW", "10 K$=INPUT$(3):PRINT \"<\";K$;\">\"" });
    type_line("RUN");
    run_frames(20);
    // No Enter is typed: INPUT$(3) is done at the third character.
    type_text("ABC");
    ASSERT_TRUE(wait_ready()) << screen();
    EXPECT_NE(screen().find("<ABC>"), std::string::npos) << screen();
}
