// A fixture that gives each test a fresh global table of the declaration
// interface, a set-up preprocessor and a listing file from which the
// messages the test raised are read back.
#pragma once

#include "catalogues.h"
#include "decl_iface.h"
#include "messages.h"
#include "model_builders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

struct decl_fixture : ::testing::Test {
    symbol_table *table = nullptr;
    std::string listing;

    void SetUp() override
    {
        atom_init();
        init_messages_compiler();
        init_messages_bibli();
        init_messages_modbas();
        init_messages_ana_c_cpp();
        listing = testing::TempDir() + "scenario_decl_" + std::to_string(getpid()) + ".lis";
        open_listing(listing.c_str(), 0);
        decl_init_analyser(2, nullptr, nullptr, nullptr);
        table = decl_symbol_table();
        decl_set_context("t.pts", "", 7);
    }

    void TearDown() override
    {
        for (int32_t level = DECL_BLOCK_LEVELS - 1; level >= 0; --level)
            decl_pop_block_declarations(level);
        decl_prepro_reset();
        close_listing();
        std::remove(listing.c_str());
    }

    // The codes of the messages shown since the last call, in order.
    std::vector<std::string> codes()
    {
        close_listing();
        std::ifstream in(listing);
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);) {
            // "Veldra-W-CODE,  text"
            const size_t first = line.find('-');
            const size_t second = first == std::string::npos ? first : line.find('-', first + 1);
            const size_t comma = second == std::string::npos ? second : line.find(',', second);
            if (comma != std::string::npos)
                found.push_back(line.substr(second + 1, comma - second - 1));
        }
        in.close();
        open_listing(listing.c_str(), 0);
        return found;
    }

    // The whole text of the messages shown since the last call.
    std::string message_text()
    {
        close_listing();
        std::ifstream in(listing);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        open_listing(listing.c_str(), 0);
        return text.str();
    }

    // Gives a scope name the type of a class, as the analyser does for the
    // classes it reads.
    void name_scope(const char *name, type_node *type)
    {
        CPP_add_scope_name(A(name), table);
        for (scope_name_cell *cell : table->scope_names)
            for (; cell; cell = cell->next)
                if (std::string(cell->name) == name)
                    cell->scope_type = type;
    }
};

using strings = std::vector<std::string>;
