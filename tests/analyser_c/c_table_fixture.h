// A symbol table of the C declaration analyser for in-process tests: texts
// are analysed into it as the file t.c, and each message the analysis
// gives is kept as "CODE argument".
#pragma once

#include "c_analyser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> c_table_messages;

inline void c_table_record(int32_t, const char *code, const QString &argument, const char *, int32_t)
{
    c_table_messages.push_back(std::string(code) + " " + argument.toStdString());
}

class c_table_test : public ::testing::Test {
protected:
    c_symbol_table table;
    void SetUp() override
    {
        atom_init();
        c_table_messages.clear();
        C_table_init(&table);
    }
    void TearDown() override { C_table_free(&table); }
    void analyse(const std::string &text)
    {
        C_analyse_text(text.c_str(), &table, nullptr, "t.c", 1, c_table_record, 0);
    }
};
