// Forms of the C driver that only the C build's checker makes (cleanup
// statements, a constant connection id, union selectors), written from a
// model built here and compiled with gcc -std=c99 -Wall -Werror.
#include "c_driver_support.h"
#include "genc.h"
#include "model.h"
#include "sem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The descriptor is attached only for a non-zero code, so a caller that goes on to e->descriptor
// must pass one. The file name is the one write() gives its script_file.
model_entry *add(model_scope *scope, uint32_t kind, const char *name, uint32_t code, uint32_t record)
{
    model_entry *e = sem_add_entry(scope, kind, name, "s.pts", 1, 1, nullptr);
    if (code)
        sem_attach_descriptor(e, code);
    e->record_number = record;
    return e;
}

// Hands the entry's descriptor and the scope the entry stands in to the new scope, so the entry
// must already have its descriptor. The root alone is made with null for both.
model_scope *scope_of(model_entry *e)
{
    return sem_new_scope(e->descriptor, e->scope);
}

// A root with a procedure P, a communication type, a message type with a
// union selector and a top scenario holding one selected scenario S.
struct built_model {
    // The tests free the whole model through root; the other pointers lead into it and must not be
    // used after that.
    model_scope *root = nullptr;
    model_scope *body = nullptr;  // S's statements
    model_entry *channel = nullptr;
    model_entry *procedure = nullptr;
};

built_model build()
{
    built_model m;
    m.root = sem_new_scope(nullptr, nullptr);
    // Record 3 is the number in xvl_P3, the routine name the cleanup checks look for. Records rise
    // in script order from here: P spans 3 to 4, the top scenario 8 to 20, and S 9 to 19 inside
    // it, which leaves 10 to 18 for the statements a test adds.
    m.procedure = add(m.root, ENTRY_PROCEDURE, "P", DESC_PROCEDURE, 3);
    m.procedure->descriptor->as<desc_procedure>().called = 1;
    m.procedure->descriptor->as<desc_procedure>().end_record = 4;
    scope_of(m.procedure);
    model_entry *comm = add(m.root, ENTRY_COMM_TYPE, "c", DESC_COMM_TYPE, 5);
    comm->descriptor->as<desc_comm_type>().used = 1;
    comm->descriptor->as<desc_comm_type>().id_type = "int";
    // With one channel the connection table has the single index 0, as in xvl_channel_c[0].
    comm->descriptor->as<desc_comm_type>().channel_count = 1;
    m.channel = add(m.root, ENTRY_CHANNEL, "ch", DESC_CHANNEL, 6);
    m.channel->descriptor->as<desc_channel>().used = 1;
    m.channel->descriptor->as<desc_channel>().comm_type = comm;
    model_entry *type = add(m.root, ENTRY_MESSAGE_TYPE, "M", DESC_MESSAGE_TYPE, 7);
    // The driver must carry this text unchanged as a member of its context, and XVL_M must name
    // that member.
    type->descriptor->as<desc_message_type>().selector_declaration =
        "struct { struct { int select; } u; int select; }xvl_ctxsel_M;";
    scope_of(type);
    model_entry *top = add(m.root, ENTRY_SCENARIO, "", DESC_SCENARIO, 8);
    top->descriptor->as<desc_scenario>().selected = 1;
    top->descriptor->as<desc_scenario>().end_record = 20;
    model_scope *top_scope = scope_of(top);
    model_entry *s = add(top_scope, ENTRY_SCENARIO, "S", DESC_SCENARIO, 9);
    s->descriptor->as<desc_scenario>().selected = 1;
    s->descriptor->as<desc_scenario>().leaf = 1;
    s->descriptor->as<desc_scenario>().full_name = "S";
    s->descriptor->as<desc_scenario>().end_record = 19;
    m.body = scope_of(s);
    return m;
}

// Writes sut.h and the driver for the model into dir and returns the driver's text. It neither
// compiles the driver nor frees the model; both are left to the caller.
std::string write(const temp_dir &dir, const built_model &m, int32_t trace = 0, int32_t bufsize = 10)
{
    script_file file{};
    // The request holds bare pointers into these local strings, so each must stay alive and
    // unchanged until genc_write_driver returns.
    std::string name = "s.pts";
    file.name = name.data();
    file.number = 1;
    opt_name_list header{};
    std::string header_name = "sut.h";
    header.name = header_name.data();
    // The generated C needs these declarations to compile: M and its union member u match the
    // selector text of build(), and sut_conn is the id that one ADD_ID copies.
    dir.write("sut.h", "typedef union { int i; char c; } U;\ntypedef struct { U u; int k; } M;\n"
                       "extern int sut_conn;\n");
    const std::string driver = dir.file("out.c");
    const std::string report = dir.file("out.rio");
    driver_request request{};
    request.driver_name = driver.c_str();
    request.report_name = report.c_str();
    request.probe_header_name = "out.h";
    request.model = m.root;
    request.date = "date";
    request.thread_routine = "<main>";
    request.trace = trace;
    request.bufsize = bufsize;
    request.files = &file;
    request.interface_files = &header;
    genc_write_driver(request);
    return read_file(driver);
}

} // namespace

TEST(CDriverModelForms, CleanupConstantIdAndSelector)
{
    temp_dir dir;
    built_model m = build();
    model_entry *enable = add(m.body, ENTRY_ENABLE_CLEANUP, "P", DESC_ENABLE_CLEANUP, 10);
    enable->descriptor->as<desc_cleanup>().procedure = m.procedure;
    model_entry *disable = add(m.body, ENTRY_DISABLE_CLEANUP, "P", DESC_DISABLE_CLEANUP, 11);
    disable->descriptor->as<desc_cleanup>().procedure = m.procedure;
    // With constant_id set, the name "4" is written as a plain assignment, since a constant has no
    // address to copy from. The entry after it leaves the flag unset and gets an xvl_memcpy from
    // &sut_conn.
    model_entry *constant = add(m.body, ENTRY_ADD_ID, "4", DESC_ADD_ID, 12);
    constant->descriptor->as<desc_channel_ref>().channel = m.channel;
    constant->descriptor->as<desc_channel_ref>().constant_id = 1;
    model_entry *copied = add(m.body, ENTRY_ADD_ID, "sut_conn", DESC_ADD_ID, 13);
    copied->descriptor->as<desc_channel_ref>().channel = m.channel;
    const std::string text = write(dir, m);
    // The checks below read only the text, so the model can go as soon as the driver is written.
    sem_free_model(m.root);

    EXPECT_TRUE(has_line(text, "xvl_enable ( &(xvl_ctx->xvl_ctxrun),(XVL_T_INT (*)())xvl_P3 );")) << text;
    EXPECT_TRUE(has_line(text, "xvl_disable ( &(xvl_ctx->xvl_ctxrun),(XVL_T_INT (*)())xvl_P3 );"));
    EXPECT_TRUE(has_line(text, "xvl_channel_c[0].xvl_connexionId[xvl_channel_c[0].xvl_numberofId] = 4;"));
    EXPECT_TRUE(
        has_line(text, "xvl_memcpy(&(xvl_channel_c[0].xvl_connexionId[xvl_channel_c[0].xvl_numberofId]),"));
    EXPECT_TRUE(has_line(text, "&sut_conn, sizeof (sut_conn));"));
    EXPECT_TRUE(has_line(text, "#define XVL_M (xvl_ctx->xvl_ctxsel_M)"));
    EXPECT_TRUE(has_line(text, "struct { struct { int select; } u; int select; }xvl_ctxsel_M;"));
    EXPECT_TRUE(has_line(text, "/* procedure P */"));

    program_run gcc;
    gcc.program = "/usr/bin/gcc";
    gcc.cwd = dir.path();
    // Compiling with -c stops before the link, so sut_conn needs only its declaration. The
    // relative names out.c and out.o resolve because gcc runs in the test's directory.
    gcc.args = {"-std=c99", "-Wall", "-Werror", "-I", TEST_RUNTIME_DIR, "-I", dir.path(), "-c", "out.c", "-o", "out.o"};
    const program_result r = run_program(gcc);
    EXPECT_EQ(r.status, 0) << r.err << text;
}

TEST(CDriverModelForms, TraceWithABufferOfNoBytesIsNoTrace)
{
    // The command line reads -BUFSIZE=0 as 10; a request with a size of 0
    // is written as no trace: priority 0, no buffer and no flush.
    const std::string priority0 = "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxtracepriority = 0;";
    // Tracing needs both a priority and a buffer: 10 with 0 bytes and 0 with 10 each give none,
    // and only 10 with 1 is traced.
    const struct {
        int32_t trace;
        int32_t bufsize;
        bool traced;
    } rows[] = {{10, 0, false}, {0, 10, false}, {10, 1, true}};
    for (const auto &row : rows) {
        temp_dir dir;
        built_model m = build();
        const std::string text = write(dir, m, row.trace, row.bufsize);
        sem_free_model(m.root);
        EXPECT_EQ(has_line(text, priority0), !row.traced) << row.trace << " " << row.bufsize << "\n" << text;
        EXPECT_EQ(text.find("xvl_ctxbuffertracest") != std::string::npos, row.traced) << row.bufsize;
        EXPECT_EQ(text.find("xvl_flush_circular_buffer") != std::string::npos, row.traced) << row.bufsize;
        if (row.traced) {
            // The size is written multiplied by 1024, so a bufsize of 1 becomes 1024.
            EXPECT_TRUE(has_line(text, "xvl_ctx->xvl_ctxrun.xvl_ctxtracectx.xvl_ctxbuffersize = 1024;")) << text;
        }
    }
}
