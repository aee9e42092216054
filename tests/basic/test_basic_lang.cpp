// The free BASIC's language, typed at its prompt: expressions, types,
// control flow, strings, errors, each checked on the screen's text.
#include "tests/basic/basic_fixture.h"

namespace {

// A program typed line by line, then a direct command, and what the
// command prints (one "\n" after each row).
struct RunCase {
    const char *name;
    std::vector<std::string> program;
    const char *command;
    const char *out;
};

class BasicLang : public BasicTest {
protected:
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
