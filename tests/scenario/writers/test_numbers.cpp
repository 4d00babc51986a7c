// The record, end-record and event numbers the correspondence-file and
// trace-description writers store in the model for the driver, through
// desc_dump (the checker and the two writers, then the printed model).
#include "desc_support.h"

#include <gtest/gtest.h>

namespace {

// The printed model line of the entry that starts with `start`.
std::string model_line(const std::string &model, const std::string &start)
{
    for (const std::string &line : split_lines(model)) {
        const size_t i = line.find_first_not_of(' ');
        if (i != std::string::npos && line.compare(i, start.size(), start) == 0)
            return line.substr(i);
    }
    return std::string();
}

} // namespace

TEST(WrittenBackNumbers, RecordsEndsAndEvents)
{
    temp_dir dir;
    dir.write("a.h", "int f(int);\n");
    dir.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int z;\n"
                       "PROC P()\nRENDEZVOUS rp\nEND PROC\n"
                       "PROC U()\nEXIT\nEND PROC\n"
                       "SCENARIO S\nCALL P()\nIF (z == 1) THEN\nWAITTIL (z == 2, WTIME > 1)\nEND IF\nEND SCENARIO\n"
                       "SCENARIO T\nEXIT\nEND SCENARIO\n");
    program_run run;
    run.program = DESC_DUMP;
    run.args = {"s.pts", "a.h", "out", "-NOLOG", "-SCN=S", "-NOFAST"};
    run.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
    run.cwd = dir.path();
    const program_result r = run_program(run);
    ASSERT_EQ(r.status, 0) << read_file(dir.file("s.lis"));
    const std::string tdc = read_file(dir.file("out.tdc"));
    // G0 to FB5, CF6, E7, then P8 N9 P10, S11 S12 A13 A14 W15 W16 S17 S18.
    ASSERT_NE(tdc.find("\nP8 \"P\", \"1\", \"3\"\nN9 \"rp\", \"1\", \"4\"\nP10 ?, \"1\", \"3\"\n"), std::string::npos) << tdc;
    ASSERT_NE(tdc.find("\nW15 \"z == 2\", \"WTIME > 1\", \"1\", \"12\"\nW16 ?, ?, \"1\", \"12\"\nS17 \"S\", ?"),
              std::string::npos)
        << tdc;

    const std::string &model = r.out;
    const std::string p = model_line(model, "3 \"P\"");
    EXPECT_NE(p.find(" rec=8 "), std::string::npos) << model;
    EXPECT_NE(p.find("end_record=10"), std::string::npos) << p;
    // Never called: not numbered.
    EXPECT_EQ(model_line(model, "3 \"U\"").find("rec="), std::string::npos) << model;
    EXPECT_NE(model_line(model, "42 \"rp\"").find(" rec=9 "), std::string::npos) << model;
    // The trace description walks P's body first: rp is event 3.
    EXPECT_NE(model_line(model, "42 \"rp\"").find("event=3"), std::string::npos) << model;
    const std::string s = model_line(model, "0 \"S\"");
    EXPECT_NE(s.find(" rec=12 "), std::string::npos) << model;
    EXPECT_NE(s.find("end_record=17 event=4"), std::string::npos) << s;
    // Left out by -SCN: no record, record number 0.
    EXPECT_EQ(model_line(model, "0 \"T\"").find("rec="), std::string::npos) << model;
    // The WAITTIL inside the IF: its reception event is the MS line's number.
    const std::string w = model_line(model, "12 -");
    EXPECT_NE(w.find(" rec=15 "), std::string::npos) << model;
    EXPECT_NE(w.find("end_record=16 event=7"), std::string::npos) << w;
    EXPECT_NE(read_file(dir.file("out_dyn.tsf")).find("ST 380\nLK 12\nMS 7 \"...\"\n"), std::string::npos);
}
