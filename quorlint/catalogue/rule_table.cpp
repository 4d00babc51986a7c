// Built-in rule catalogue: one row per rule, in rule-id order.
#include "rule_catalogue.h"

const char *const rule_identifier_table[RULE_ID_TEXT_COUNT] = {
    "QVR_10_10",
    "QVR_10_11",
    "QVR_10_20",
    "QVR_10_30",
    "QVR_10_40",
    "QVR_10_50",
    "QVR_20_10",
    "QVR_20_20",
    "QVR_20_30",
    "QVR_20_31",
    "QVR_20_32",
    "QVR_20_40",
    "QVR_20_60",
    "QVR_20_70",
    "QVR_20_80",
    "QVR_20_90",
    "QVR_20_100",
    "QVR_20_500",
    "QVR_20_501",
    "QVR_20_502",
    "QVR_20_503",
    "QVR_20_504",
    "QVR_20_505",
    "QVR_20_506",
    "QVR_20_507",
    "QVR_20_508",
    "QVR_20_509",
    "QVR_20_510",
    "QVR_20_511",
    "QVR_30_10",
    "QVR_30_20",
    "QVR_30_30",
    "QVR_30_40",
    "QVR_30_50",
    "QVR_30_60",
    "QVR_40_10",
    "QVR_40_11",
    "QVR_40_20",
    "QVR_50_10",
    "QVR_50_11",
    "QVR_50_12",
    "QVR_50_13",
    "QVR_50_14",
    "QVR_50_15",
    "QVR_50_20",
    "QVR_50_30",
    "QVR_50_31",
    "QVR_50_32",
    "QVR_50_40",
    "QVR_50_50",
    "QVR_50_51",
    "QVR_50_52",
    "QVR_50_60",
    "QVR_50_70",
    "QVR_50_71",
    "QVR_50_72",
    "QVR_50_80",
    "QVR_50_81",
    "QVR_50_82",
    "QVR_50_83",
    "QVR_60_10",
    "QVR_60_11",
    "QVR_60_12",
    "QVR_60_20",
    "QVR_60_30",
    "QVR_60_31",
    "QVR_60_40",
    "QVR_60_41",
    "QVR_60_42",
    "QVR_60_43",
    "QVR_60_44",
    "QVR_60_50",
    "QVR_70_10",
    "QVR_70_11",
    "QVR_70_30",
    "QVR_70_40",
    "QVR_80_10",
    "QVR_80_11",
    "QVR_80_12",
    "QVR_80_13",
    "QVR_80_14",
    "QVR_80_15",
    "QVR_80_20",
    "QVR_80_21",
    "QVR_80_30",
    "QVR_80_31",
    "QVR_80_40",
    "QVR_80_50",
    "QVR_80_51",
    "QVR_80_60",
    "QVR_80_70",
    "QVR_80_80",
    "QVR_80_81",
    "QVR_80_82",
    "QVR_80_83",
    "QVR_80_90",
    "QVR_80_91",
    "QVR_80_100",
    "QVR_80_101",
    "QVR_80_110",
    "QVR_80_111",
    "QVR_80_112",
    "QVR_80_120",
    "QVR_80_140",
    "QVR_80_500",
    "QVR_80_510",
    "QVR_90_10",
    "QVR_90_20",
    "QVR_90_21",
    "QVR_90_30",
    "QVR_90_31",
    "QVR_90_100",
    "QVR_100_10",
    "QVR_100_11",
    "QVR_100_20",
    "QVR_100_30",
    "QVR_100_40",
    "QVR_100_50",
    "QVR_100_60",
    "QVR_100_101",
    "QVR_100_102",
    "QVR_100_103",
    "QVR_100_104",
    "QVR_100_105",
    "QVR_100_106",
    "QVR_100_107",
    "QVR_100_108",
    "QVR_100_120",
    "QVR_100_130",
    "QVR_100_131",
    "QVR_100_140",
    "QVR_100_150",
    "QVR_100_160",
    "QVR_100_170",
    "QVR_100_180",
    "QVR_110_10",
    "QVR_110_20",
    "QVR_110_30",
    "QVR_110_40",
    "QVR_110_41",
    "QVR_110_50",
    "QVR_110_60",
    "QVR_110_70",
    "QVR_110_80",
    "QVR_110_90",
    "QVR_120_10",
    "QVR_120_11",
    "QVR_120_12",
    "QVR_120_20",
    "QVR_120_30",
    "QVR_120_40",
    "QVR_120_41",
    "QVR_120_50",
    "QVR_120_60",
    "QVR_120_61",
    "QVR_120_70",
    "QVR_120_80",
    "QVR_120_90",
    "QVR_120_100",
    "QVR_120_110",
    "QVR_120_120",
    "QVR_120_130",
    "QVR_120_510",
    "QVR_120_520",
    "QVR_120_530",
    "QVR_120_550",
    "QVR_130_10",
    "QVR_130_11",
    "QVR_130_12",
    "QVR_130_20",
    "QVR_130_30",
    "QVR_130_40",
    "QVR_130_50",
    "QVR_130_51",
    "QVR_130_52",
    "QVR_130_60",
    "QVR_130_70",
    "QVR_140_10",
    "QVR_140_20",
    "QVR_140_30",
    "QVR_140_40",
    "QVR_140_41",
    "QVR_140_42",
    "QVR_140_43",
    "QVR_140_50",
    "QVR_140_60",
    "QVR_140_70",
    "QVR_140_71",
    "QVR_140_80",
    "QVR_140_81",
    "QVR_140_82",
    "QVR_140_83",
    "QVR_140_90",
    "QVR_140_91",
    "QVR_140_92",
    "QVR_140_100",
    "QVR_150_00",
    "QVR_150_10",
    "QVR_150_20",
    "QVR_150_30",
    "QVR_150_31",
    "QVR_150_32",
    "QVR_150_40",
    "QVR_150_41",
    "QVR_150_50",
    "QVR_150_51",
    "QVR_150_100",
    "QVR_160_10",
    "QVR_160_11",
    "QVR_160_20",
    "QVR_160_21",
    "QVR_160_30",
    "QVR_160_40",
    "QVR_160_50",
    "QVR_160_60",
    "QVR_160_70",
    "QVR_160_80",
    "QVR_160_90",
    "QVR_160_100",
    "QVR_160_500",
    "QVR_170_10",
    "QVR_170_20",
    "QVR_170_30",
    "QVR_170_40",
    "QVR_170_50",
    "QVR_170_60",
    "QVR_180_10",
    "QVR_180_20",
    "QVR_180_30",
    "QVR_180_40",
    "QVR_180_70",
    "QVR_180_80",
    "QVR_180_90",
    "QVR_190_10",
    "QVR_190_20",
    "QVR_190_30",
    "QVR_190_40",
    "QVR_190_50",
    "QVR_190_60",
    "QVR_190_70",
    "QVR_190_80",
    "QVR_190_90",
    "QVR_190_100",
    "QVR_190_110",
    "QVR_190_120",
    "QVR_190_130",
    "QVR_190_140",
    "QVR_190_150",
    "QVR_190_160",
    "QVR_190_170",
    "QVR_190_180",
    "QVR_190_190",
    "QVR_190_200",
    "QVR_200_10",
    "QVR_200_20",
    "QVR_200_21",
    "QVR_200_22",
    "QVR_200_23",
    "QVR_200_24",
    "QVR_200_30",
    "QVR_200_40",
    "QVR_200_50",
    "QVR_200_60",
    "QVR_200_70",
    "QVR_200_71",
    "QVR_200_80",
    "QVR_200_90",
    "QVR_200_91",
    "QVR_200_100",
    "QVR_200_110",
    "QVR_200_111",
    "QVR_200_120",
    "QVR_200_130",
    "QVR_200_140",
    "QVR_210_10",
    "QVR_990_10",
    "QVR_990_20",
    "QVR_990_30",
    "QVR_990_40",
    "QVR_990_50",
    "QVR_990_60",
    "QVR_990_70",
    "QVR_990_80",
    "QVR_990_90",
    "QVR_990_100",
    "QVR_999_99",
    "QVR_NONE",
    "QVR_last",
};

#define RULE_CATALOGUE_ROWS {\
    {0, "QVR_10_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "ANSI C error: %name%",\
     "&lt;error message&gt;", "Code", nullptr, rule_empty_text, rule_empty_text, 4},\
    {1, "QVR_10_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "ANSI C warning: %name%",\
     "&lt;warning message&gt;", "Code", nullptr, rule_empty_text, rule_empty_text, 4},\
    {2, "QVR_10_20", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the program relies on behaviour left undefined by the language.",\
     rule_empty_text, "Environment", nullptr, rule_empty_text, rule_empty_text, 2},\
    {3, "QVR_10_30", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: modules of several languages or compilers need a documented common interface.",\
     rule_empty_text, "Environment", nullptr, rule_empty_text, rule_empty_text, 4},\
    {4, "QVR_10_40", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the program relies on unspecified or implementation-defined behaviour.",\
     rule_empty_text, "Environment", nullptr, rule_empty_text, rule_empty_text, 4},\
    {5, "QVR_10_50", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the compiler and library behaviour relied upon must be documented.",\
     rule_empty_text, "Environment", nullptr, rule_empty_text, rule_empty_text, 4},\
    {6, "QVR_20_10", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: assembly code must be isolated in its own functions or macros.",\
     rule_empty_text, "Language extensions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {7, "QVR_20_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A comment uses the // form; only /* */ comments are allowed.",\
     "identifier name", "Language extensions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {8, "QVR_20_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "The sequence /* appears inside a comment.",\
     rule_empty_text, "Language extensions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {9, "QVR_20_31", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "The sequence // appears inside a /* */ comment.",\
     rule_empty_text, "Language extensions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {10, "QVR_20_32", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A // comment is continued on the next line by a backslash.",\
     rule_empty_text, "Language extensions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {11, "QVR_20_40", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: parts of the code are commented out.",\
     rule_empty_text, "Language extensions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {12, "QVR_20_60", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "A label is defined but never used.",\
     rule_empty_text, "Unused code", nullptr, rule_empty_text, rule_empty_text, 4},\
    {13, "QVR_20_70", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Code without effect: removing it would not change the program.",\
     rule_empty_text, "Unused code", nullptr, rule_empty_text, rule_empty_text, 4},\
    {14, "QVR_20_80", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Type '%name%' is declared but never used.",\
     "identifier name", "Unused code", nullptr, rule_empty_text, rule_empty_text, 4},\
    {15, "QVR_20_90", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Tag '%name%' is declared but never used.",\
     "identifier name", "Unused code", nullptr, rule_empty_text, rule_empty_text, 4},\
    {16, "QVR_20_100", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Macro '%name%' is defined but never used.",\
     "identifier name", "Unused code", nullptr, rule_empty_text, rule_empty_text, 4},\
    {17, "QVR_20_500", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "100",\
     "Functions should have less than '%param%' lines (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {18, "QVR_20_501", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "100",\
     "Functions should have less than '%param%' lines not counting empty lines (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {19, "QVR_20_502", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "100",\
     "Functions should have less than '%param%' lines not counting empty lines or comments (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {20, "QVR_20_503", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "100",\
     "Functions should have less than '%param%' lines not counting empty lines, comments or brackets (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {21, "QVR_20_504", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "10",\
     "Compilation unit should have less than '%param%' functions (current value : %name%).",\
     "Number of functions", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {22, "QVR_20_505", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "10",\
     "Compilation unit should have less than '%param%' variables (current value : %name%).",\
     "Number of variables", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {23, "QVR_20_506", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "200",\
     "Compilation unit should have less than '%param%' lines (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {24, "QVR_20_507", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "200",\
     "Compilation unit should have less than '%param%' lines not counting empty lines (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {25, "QVR_20_508", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "200",\
     "Compilation unit should have less than '%param%' lines not counting empty lines or comments (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {26, "QVR_20_509", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "200",\
     "Compilation unit should have less than '%param%' lines not counting empty lines, comments or brackets (current value : %name%).",\
     "Number of lines", "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {27, "QVR_20_510", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "15",\
     "Functions should have less than '%param%' V(g) complexity (current value : %name%).",\
     rule_empty_text, "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {28, "QVR_20_511", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "5",\
     "Functions should have less than '%param%' parameters (current value : %name%).",\
     rule_empty_text, "Language extensions", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {29, "QVR_30_10", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: each implementation-defined behaviour used must be documented.",\
     rule_empty_text, "Documentation", nullptr, rule_empty_text, rule_empty_text, 4},\
    {30, "QVR_30_20", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the character set and encoding in use must be documented.",\
     rule_empty_text, "Documentation", nullptr, rule_empty_text, rule_empty_text, 4},\
    {31, "QVR_30_30", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the library functions used must be documented and checked.",\
     rule_empty_text, "Documentation", nullptr, rule_empty_text, rule_empty_text, 4},\
    {32, "QVR_30_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Pragma '%name%' must be documented and justified.",\
     "identifier name", "Documentation", nullptr, rule_empty_text, rule_empty_text, 4},\
    {33, "QVR_30_50", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the layout of bit-fields relied upon must be documented.",\
     rule_empty_text, "Documentation", nullptr, rule_empty_text, rule_empty_text, 4},\
    {34, "QVR_30_60", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the integer division and remainder behaviour relied upon must be documented.",\
     rule_empty_text, "Documentation", nullptr, rule_empty_text, rule_empty_text, 4},\
    {35, "QVR_40_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "An escape sequence is used that ISO C does not define.",\
     "identifier name", "Character sets", nullptr, rule_empty_text, rule_empty_text, 4},\
    {36, "QVR_40_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "The vertical-tab escape sequence is used.",\
     "identifier name", "Character sets", nullptr, rule_empty_text, rule_empty_text, 4},\
    {37, "QVR_40_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A trigraph is used.",\
     "identifier name", "Character sets", nullptr, rule_empty_text, rule_empty_text, 4},\
    {38, "QVR_50_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "31",\
     "Identifiers '%name%' and '%name%' are identical in the first '%param%' characters.",\
     "identifier name 1#identifier name 2", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 2},\
    {39, "QVR_50_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "1lI,0O,2Z,5S,nh,NH",\
     "Identifiers '%name%' and '%name%' are ambiguous because of possible character confusion.",\
     "identifier name 1#identifier name 2", "Identifiers", define_ambigus_char_set, rule_empty_text, rule_empty_text, 4},\
    {40, "QVR_50_12", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' in an inner scope hides the one declared at %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 4},\
    {41, "QVR_50_13", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "6",\
     "External identifiers '%name%' and '%name%' are identical in the first '%param%' characters.",\
     "identifier name 1#identifier name 2", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 2},\
    {42, "QVR_50_14", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "31",\
     "External identifiers '%name%' and '%name%' are not distinct in the first '%param%' characters.",\
     "identifier name 1#identifier name 2", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 3},\
    {43, "QVR_50_15", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "6",\
     "External identifiers '%name%' and '%name%' are not distinct in the first '%param%' characters, ignoring case.",\
     "identifier name 1#identifier name 2", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 3},\
    {44, "QVR_50_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' hides an identifier of an outer scope declared at %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 4},\
    {45, "QVR_50_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Typedef name '%name%' is not unique: it is also used at %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 4},\
    {46, "QVR_50_31", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Typedef name '%name%' is reused for another entity at %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 4},\
    {47, "QVR_50_32", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Typedef name '%name%' is declared more than once.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 4},\
    {48, "QVR_50_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Tag name '%name%' is not unique: it is also used at %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 4},\
    {49, "QVR_50_50", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' of an object or function with static storage is reused at %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 2},\
    {50, "QVR_50_51", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' with external linkage is not unique: see %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 3},\
    {51, "QVR_50_52", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' with internal linkage is not unique: see %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 3},\
    {52, "QVR_50_60", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' is used in two name spaces: see %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 2},\
    {53, "QVR_50_70", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier name '%name%' is reused: see %location%.",\
     "identifier name", "Identifiers", nullptr, rule_empty_text, rule_empty_text, 4},\
    {54, "QVR_50_71", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "31",\
     "Identifiers %name% declared in the same scope and name space shall be distinct. Identifier identical in the first '%param%' characters already found in %location%",\
     "identifier name", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 3},\
    {55, "QVR_50_72", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "31",\
     "Identifiers %name% declared in nested scopes shall be distinct. Identifier identical in the first '%param%' characters already found in %location%",\
     "identifier name", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 3},\
    {56, "QVR_50_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "31",\
     "Macro name '%name%' is identical in the first '%param%' characters to the macro defined at %location%.",\
     "identifier name", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {57, "QVR_50_81", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "31",\
     "Macro name '%name%' is identical in the first '%param%' characters to the identifier declared at %location%.",\
     "identifier name", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {58, "QVR_50_82", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "6",\
     "Macro name '%name%' and the macro at %location% are not distinct in the first '%param%' characters.",\
     "identifier name", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {59, "QVR_50_83", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, "6",\
     "Macro name '%name%' and the identifier at %location% are not distinct in the first '%param%' characters.",\
     "identifier name", "Identifiers", convert_numeric_param, rule_empty_text, rule_empty_text, 4},\
    {60, "QVR_60_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Plain char type is used for a value that is not a character.",\
     rule_empty_text, "Types", nullptr, rule_empty_text, rule_empty_text, 2},\
    {61, "QVR_60_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Case label is written as a character literal in a switch on a non-character type.",\
     rule_empty_text, "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {62, "QVR_60_12", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Plain char value is compared by a relational operator or tested as a truth value.",\
     rule_empty_text, "Types", nullptr, rule_empty_text, rule_empty_text, 2},\
    {63, "QVR_60_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Signed or unsigned char type is used for a value that is not numeric.",\
     rule_empty_text, "Types", nullptr, rule_empty_text, rule_empty_text, 2},\
    {64, "QVR_60_30", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Basic type '%name%' is used: prefer a typedef that gives its size and signedness.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {65, "QVR_60_31", 0, 0, 1, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Declaration without a type specifier: the type is an implicit int or a bare modifier.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {66, "QVR_60_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Bit-field has a type other than unsigned int or signed int.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {67, "QVR_60_41", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Bit-field has an enumeration type.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {68, "QVR_60_42", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Bit-field has a plain integer type: write signed or unsigned.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {69, "QVR_60_43", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Bit-field has the C99 Boolean type _Bool.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {70, "QVR_60_44", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Bit-field has a Boolean type.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {71, "QVR_60_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Signed bit-field '%name%' is only one bit wide.",\
     "identifier name", "Types", nullptr, rule_empty_text, rule_empty_text, 4},\
    {72, "QVR_70_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "An octal constant or an octal escape sequence is used.",\
     "identifier name", "Constants", nullptr, rule_empty_text, rule_empty_text, 4},\
    {73, "QVR_70_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "An octal or hexadecimal escape sequence is not terminated.",\
     "identifier name", "Constants", nullptr, rule_empty_text, rule_empty_text, 4},\
    {74, "QVR_70_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A literal suffix uses a lower-case l.",\
     "identifier name", "Constants", nullptr, rule_empty_text, rule_empty_text, 4},\
    {75, "QVR_70_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "String literal is assigned to an object whose type is not pointer to const char.",\
     rule_empty_text, "Constants", nullptr, rule_empty_text, rule_empty_text, 4},\
    {76, "QVR_80_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' has no prototype in view.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {77, "QVR_80_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' is called without a prior declaration.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {78, "QVR_80_12", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' is called without a prototype in view.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {79, "QVR_80_13", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object '%name%' with external linkage is defined without an earlier declaration.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {80, "QVR_80_14", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object or function '%name%' with external linkage is defined without a previous declaration.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {81, "QVR_80_15", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' is declared with an empty parameter list.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {82, "QVR_80_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Declaration of '%name%' leaves its type implicit.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {83, "QVR_80_21", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' of an old-style parameter list.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {84, "QVR_80_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Redeclared function differs from its earlier declaration in the typedef names of the same types.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {85, "QVR_80_31", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Redeclared function is not compatible with its earlier declaration.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {86, "QVR_80_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Declaration is not compatible with an earlier declaration of the same name.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {87, "QVR_80_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object or function '%name%' is defined in a header file.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {88, "QVR_80_51", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Header file defines object '%name%'.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {89, "QVR_80_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function declared inside a block.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {90, "QVR_80_70", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object '%name%' is only used in one function: declare it at block scope.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {91, "QVR_80_80", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "External object or function '%name%' is declared in more than one file.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {92, "QVR_80_81", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "External object or function '%name%' is declared in the source file instead of a header.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {93, "QVR_80_82", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "External object or function '%name%' has no declaration in a header file.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {94, "QVR_80_83", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Inline function '%name%' is not declared static.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {95, "QVR_80_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' with external linkage has more than one definition: see %location%.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {96, "QVR_80_91", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' with external linkage is declared but never defined.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {97, "QVR_80_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object or function '%name%' is only used in this file: give it internal linkage.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {98, "QVR_80_101", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object '%name%' with internal linkage is never used.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {99, "QVR_80_110", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object or function '%name%' has internal linkage without the static specifier.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {100, "QVR_80_111", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the static specifier must be used in every declaration of an object with internal linkage.",\
     rule_empty_text, "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {101, "QVR_80_112", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: an inline function must be declared static.",\
     rule_empty_text, "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {102, "QVR_80_120", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Array declared without a size and without an initialiser that gives it one.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {103, "QVR_80_140", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "The restrict qualifier is used.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {104, "QVR_80_500", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Pointer variable '%name%' is never used to modify its target: make it point to const.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {105, "QVR_80_510", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Pointer parameter '%name%' could point to a const-qualified type.",\
     "identifier name", "Declarations and definitions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {106, "QVR_90_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "An automatic variable is used before it has been given a value.",\
     "identifier name", "Initialization", nullptr, rule_empty_text, rule_empty_text, 4},\
    {107, "QVR_90_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Initialiser braces do not follow the structure of the object.",\
     "identifier name", "Initialization", nullptr, rule_empty_text, rule_empty_text, 4},\
    {108, "QVR_90_21", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Array initialised only in part: its values stop short of its size.",\
     "identifier name", "Initialization", nullptr, rule_empty_text, rule_empty_text, 4},\
    {109, "QVR_90_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Enumerators are explicitly initialised, but not all or only the first.",\
     "identifier name", "Initialization", nullptr, rule_empty_text, rule_empty_text, 4},\
    {110, "QVR_90_31", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Enumerator '%name%' has the same value as another enumerator of its type.",\
     "identifier name", "Initialization", nullptr, rule_empty_text, rule_empty_text, 4},\
    {111, "QVR_90_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object '%name%' of static storage duration is defined without an initialiser.",\
     "identifier name", "Initialization", nullptr, rule_empty_text, rule_empty_text, 4},\
    {112, "QVR_100_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Integer expression is converted implicitly to a different type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {113, "QVR_100_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Integer operands of different signedness meet in the usual arithmetic conversions or an implicit conversion.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {114, "QVR_100_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Floating expression is converted implicitly to a different type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {115, "QVR_100_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Complex integer expression is cast to a type of another signedness or a wider type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {116, "QVR_100_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Complex floating expression is cast to a wider floating type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {117, "QVR_100_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Result of ~ or &lt;&lt; on an unsigned char or unsigned short operand is not cast back to its type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {118, "QVR_100_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Integer constant converted to an unsigned type has no U suffix.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {119, "QVR_100_101", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Operand of an inappropriate essential type is used with this operator.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {120, "QVR_100_102", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Non-Boolean operand is used with !, &amp;&amp;, || or as the condition of ?:.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {121, "QVR_100_103", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Boolean operand is used with an arithmetic, bitwise or relational operator.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {122, "QVR_100_104", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Character operand is used with an arithmetic, bitwise or shift operator or as an index.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {123, "QVR_100_105", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Enumeration operand is used with an arithmetic or bitwise operator.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {124, "QVR_100_106", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Signed operand is used with a bitwise or shift operator.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {125, "QVR_100_107", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Shift count is of a signed or enumeration type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {126, "QVR_100_108", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Unsigned operand is used with unary minus.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {127, "QVR_100_120", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Character operand is used in an addition or subtraction with an inappropriate operand.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {128, "QVR_100_130", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Value is assigned to an object of a narrower essential type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {129, "QVR_100_131", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Value is assigned to an object of a different essential type category.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {130, "QVR_100_140", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Operands of this operator do not have the same essential type category.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {131, "QVR_100_150", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Value is cast to an inappropriate essential type category.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {132, "QVR_100_160", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Composite expression is assigned to an object of a wider essential type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {133, "QVR_100_170", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Composite expression is mixed with an operand of a wider or different essential type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {134, "QVR_100_180", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Composite expression is cast to a different or wider essential type.",\
     rule_empty_text, "Arithmetic type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {135, "QVR_110_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Conversion between a pointer to function and another type.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {136, "QVR_110_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Conversion between a pointer to an object and a pointer to an unrelated type.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {137, "QVR_110_30", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Cast between a pointer and an integer type.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {138, "QVR_110_40", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Cast between pointers to different object types.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {139, "QVR_110_41", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Cast between pointers to object types of different alignment.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {140, "QVR_110_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Cast removes a const or volatile qualification from a pointed-to type.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {141, "QVR_110_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Conversion between a pointer to an incomplete type and another type.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {142, "QVR_110_70", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Pointer to void is converted to a pointer to an object.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {143, "QVR_110_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Conversion between a pointer to void and an arithmetic type.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {144, "QVR_110_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object pointer is converted to or from a type that is not an integer type.",\
     rule_empty_text, "Pointer type conversions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {145, "QVR_120_10", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Precedence of the operators in this expression should be made explicit with parentheses.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {146, "QVR_120_11", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "The same bitwise operator is repeated without parentheses.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {147, "QVR_120_12", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Operand of sizeof is not enclosed in parentheses.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {148, "QVR_120_20", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the value of the expression depends on the order of evaluation.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {149, "QVR_120_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Operand of sizeof has a side effect.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {150, "QVR_120_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Right-hand operand of a logical operator has a side effect.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {151, "QVR_120_41", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Right-hand operand of a logical operator calls a function.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {152, "QVR_120_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Operand of a logical operator is not a primary expression.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {153, "QVR_120_60", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Operand of a logical operator is not effectively Boolean.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {154, "QVR_120_61", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Boolean value is used as an arithmetic operand.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {155, "QVR_120_70", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Bitwise operator is applied to a signed operand.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {156, "QVR_120_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Shift count is negative or not smaller than the width of the left operand.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {157, "QVR_120_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Unary minus is applied to an unsigned expression.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 2},\
    {158, "QVR_120_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Comma operator is used.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {159, "QVR_120_110", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: unsigned constant expression wraps around.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {160, "QVR_120_120", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the bit representation of a floating value is used.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {161, "QVR_120_130", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Increment or decrement is mixed with other operators in one expression.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {162, "QVR_120_510", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Conditional operator is used.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {163, "QVR_120_520", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Conditional operator is used without its middle operand.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {164, "QVR_120_530", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Second and third operands of the conditional operator have different types.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {165, "QVR_120_550", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Result of an assignment is used inside another expression.",\
     rule_empty_text, "Expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {166, "QVR_130_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Assignment is used in an expression that yields a Boolean value.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {167, "QVR_130_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Assignment is used as a controlling expression.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {168, "QVR_130_12", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Value of an assignment expression is used.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {169, "QVR_130_20", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Test of a non-Boolean value against zero should be explicit.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {170, "QVR_130_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Floating expressions are compared for equality.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {171, "QVR_130_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Controlling expression of a for statement has a floating type.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {172, "QVR_130_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Initialisation of a for statement sets a variable that is not the loop counter.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {173, "QVR_130_51", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Update of a for statement changes a variable that is not the loop counter.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {174, "QVR_130_52", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "For statement does not have exactly one loop counter.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {175, "QVR_130_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Loop counter is modified in the body of the for loop.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {176, "QVR_130_70", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Controlling expression is invariant.",\
     rule_empty_text, "Control statement expressions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {177, "QVR_140_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Code cannot be reached.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {178, "QVR_140_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Statement has no side effect.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {179, "QVR_140_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Null statement is not alone on its line.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {180, "QVR_140_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Goto statement is used.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {181, "QVR_140_41", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A goto statement jumps back to a label defined before it.",\
     "identifier name", "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {182, "QVR_140_42", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Goto jumps to a label outside its enclosing blocks or in another switch clause.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {183, "QVR_140_43", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Loop is left by more than one break or goto statement.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {184, "QVR_140_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Continue statement is used.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {185, "QVR_140_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Loop is ended by more than one break or goto statement.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {186, "QVR_140_70", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function has more than one exit point.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {187, "QVR_140_71", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Return statement is not at the end of the function.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {188, "QVR_140_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Body of a switch statement is not a compound statement.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {189, "QVR_140_81", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Body of a while statement is not a compound statement.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {190, "QVR_140_82", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Body of a do statement is not a compound statement.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {191, "QVR_140_83", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Body of a for statement is not a compound statement.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {192, "QVR_140_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "If statement is followed by a statement that is not compound.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {193, "QVR_140_91", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Else keyword is followed by a statement that is neither compound nor if.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {194, "QVR_140_92", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Conditional statement is not followed by a compound statement.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {195, "QVR_140_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Chain of if and else if does not end with an else clause.",\
     rule_empty_text, "Control flow", nullptr, rule_empty_text, rule_empty_text, 4},\
    {196, "QVR_150_00", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Switch statement is not well formed.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 4},\
    {197, "QVR_150_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Case or default label is not in the outermost block of the switch body.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 4},\
    {198, "QVR_150_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Switch clause does not end with a break statement.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 4},\
    {199, "QVR_150_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Switch statement does not end with a default clause.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 4},\
    {200, "QVR_150_31", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Switch statement has no default clause as its last clause.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 2},\
    {201, "QVR_150_32", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Default label is neither the first nor the last label of the switch.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 3},\
    {202, "QVR_150_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Controlling expression of the switch is effectively Boolean.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 4},\
    {203, "QVR_150_41", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Controlling expression of the switch is constant.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 4},\
    {204, "QVR_150_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Switch statement has no case clause.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 2},\
    {205, "QVR_150_51", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Switch statement has fewer than two clauses.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 3},\
    {206, "QVR_150_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Switch expression has a side effect.",\
     rule_empty_text, "Switch statements", nullptr, rule_empty_text, rule_empty_text, 4},\
    {207, "QVR_160_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Parameter list ends in an ellipsis: a variable number of arguments.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {208, "QVR_160_11", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",va_list,va_arg,va_start,va_end,va_copy,",\
     "The library function '%name%' should not be used.",\
     "va_list, va_arg, va_start, va_end or va_copy,", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {209, "QVR_160_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' calls itself, directly or indirectly.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {210, "QVR_160_21", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' is recursive.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {211, "QVR_160_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A parameter of this parameter list has no name.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {212, "QVR_160_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Parameter names differ from those of the function's earlier declaration.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {213, "QVR_160_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function declared with an empty parameter list: write void when it takes no parameters.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {214, "QVR_160_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Call passes a number of arguments different from the called function's parameters.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {215, "QVR_160_70", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Pointer parameter '%name%' is never used to modify its target: make it point to const.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {216, "QVR_160_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' with a non-void return type has a path without a return value.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {217, "QVR_160_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Function identifier '%name%' is used without a call or an address operator.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {218, "QVR_160_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Returned value of a function call is not used.",\
     rule_empty_text, "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {219, "QVR_160_500", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Function '%name%' is called through a pointer.",\
     "identifier name", "Functions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {220, "QVR_170_10", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: pointer arithmetic is applied to a pointer that does not address an array.",\
     rule_empty_text, "Pointers and arrays", nullptr, rule_empty_text, rule_empty_text, 4},\
    {221, "QVR_170_20", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: pointers that do not address the same array are subtracted.",\
     rule_empty_text, "Pointers and arrays", nullptr, rule_empty_text, rule_empty_text, 4},\
    {222, "QVR_170_30", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: pointers that do not address the same object are compared.",\
     rule_empty_text, "Pointers and arrays", nullptr, rule_empty_text, rule_empty_text, 4},\
    {223, "QVR_170_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Pointer arithmetic is used instead of array indexing.",\
     rule_empty_text, "Pointers and arrays", nullptr, rule_empty_text, rule_empty_text, 4},\
    {224, "QVR_170_50", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Declaration with more than two levels of pointer indirection.",\
     "identifier name", "Pointers and arrays", nullptr, rule_empty_text, rule_empty_text, 4},\
    {225, "QVR_170_60", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the address of an automatic object may outlive it.",\
     rule_empty_text, "Pointers and arrays", nullptr, rule_empty_text, rule_empty_text, 4},\
    {226, "QVR_180_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Type '%name%' is not complete at the end of the translation unit.",\
     "identifier name", "Structures and unions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {227, "QVR_180_20", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: an object is assigned to an overlapping object.",\
     rule_empty_text, "Structures and unions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {228, "QVR_180_30", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: memory is reused for unrelated purposes.",\
     rule_empty_text, "Structures and unions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {229, "QVR_180_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A union is used.",\
     "identifier name", "Structures and unions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {230, "QVR_180_70", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Structure has a flexible array member.",\
     "identifier name", "Structures and unions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {231, "QVR_180_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Array '%name%' has a variable length.",\
     "identifier name", "Structures and unions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {232, "QVR_180_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Object of a type with a flexible array member is declared.",\
     rule_empty_text, "Structures and unions", nullptr, rule_empty_text, rule_empty_text, 4},\
    {233, "QVR_190_10", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Include directive is preceded by code other than preprocessor directives or comments.",\
     rule_empty_text, "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {234, "QVR_190_20", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "A header name contains a non-standard character.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {235, "QVR_190_30", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Include directive is not followed by &lt;filename&gt; or &quot;filename&quot;.",\
     rule_empty_text, "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {236, "QVR_190_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A macro does not expand to a constant, a parenthesised expression or a permitted construct.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {237, "QVR_190_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A macro is defined or undefined inside a block.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {238, "QVR_190_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Directive #undef is used.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {239, "QVR_190_70", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "A function-like macro is used where a function could be.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 2},\
    {240, "QVR_190_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A function-like macro is invoked with an empty argument.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {241, "QVR_190_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Token '%name%' that looks like a preprocessing directive stands in a macro's parameters or arguments.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {242, "QVR_190_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Parameter '%name%' is not enclosed in parentheses in its macro's replacement.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {243, "QVR_190_110", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "An identifier that names no macro is used in a preprocessing condition.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {244, "QVR_190_120", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A macro uses the # or ## operators more than once.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {245, "QVR_190_130", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "Operator # or ## is used in a macro.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {246, "QVR_190_140", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Operator defined is used in a form that is not allowed.",\
     rule_empty_text, "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {247, "QVR_190_150", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A header file is not protected against being included twice.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {248, "QVR_190_160", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Preprocessing directive is not syntactically meaningful.",\
     rule_empty_text, "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {249, "QVR_190_170", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Directive #else, #elif or #endif is not in the file of its #if.",\
     rule_empty_text, "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {250, "QVR_190_180", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "A preprocessing condition does not evaluate to 0 or 1.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {251, "QVR_190_190", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Parameter '%name%' is used both as it is and as an operand of # or ##.",\
     rule_empty_text, "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {252, "QVR_190_200", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Operator ## follows the operand of an operator #.",\
     "identifier name", "Preprocessing directives", nullptr, rule_empty_text, rule_empty_text, 4},\
    {253, "QVR_200_10", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Reserved identifier or standard macro '%name%' is defined, redefined or undefined.",\
     "identifier name", "Standard libraries", nullptr, rule_empty_text, rule_empty_text, 2},\
    {254, "QVR_200_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Standard library name '%name%' of the header %name% is defined as a macro.",\
     "identifier name", "Standard libraries", nullptr, rule_empty_text, rule_empty_text, 4},\
    {255, "QVR_200_21", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Macro name '%name%' is reserved: it begins with '_' or is 'defined'.",\
     "identifier name", "Standard libraries", nullptr, rule_empty_text, rule_empty_text, 4},\
    {256, "QVR_200_22", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Standard library name '%name%' of the header %name% is declared again.",\
     "identifier name", "Standard libraries", nullptr, rule_empty_text, rule_empty_text, 4},\
    {257, "QVR_200_23", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Identifier '%name%' is reserved: it begins with '_' or is 'defined'.",\
     "identifier name", "Standard libraries", nullptr, rule_empty_text, rule_empty_text, 4},\
    {258, "QVR_200_24", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "Keyword '%name%' is defined as a macro or declared as an identifier.",\
     "identifier name", "Standard libraries", nullptr, rule_empty_text, rule_empty_text, 4},\
    {259, "QVR_200_30", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the validity of values passed to library functions must be checked.",\
     rule_empty_text, "Standard libraries", nullptr, rule_empty_text, rule_empty_text, 4},\
    {260, "QVR_200_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",malloc,free,calloc,realloc,strdup,",\
     "Dynamic heap memory allocation: '%name%' shall not be used.",\
     "malloc, free, calloc, realloc or strdup", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {261, "QVR_200_50", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",errno,",\
     "The error indicator '%name%' shall not be used.",\
     "errno", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {262, "QVR_200_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",offsetof,",\
     "The macro '%name%' shall not be used.",\
     "offsetof", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {263, "QVR_200_70", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",setjmp,longjmp,sigsetjmp,siglongjmp,",\
     "The non-local jump '%name%' shall not be used.",\
     "setjmp, longjmp, sigsetjmp or siglongjmp", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {264, "QVR_200_71", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",setjmp.h,",\
     "The standard header file &lt;%name%&gt; shall not be used.",\
     "setjmp.h", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {265, "QVR_200_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",signal.h,",\
     "The signal handling header &lt;%name%&gt; shall not be used.",\
     "signal.h", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {266, "QVR_200_90", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",stdio.h,",\
     "The input/output header &lt;%name%&gt; shall not be used.",\
     "stdio.h", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {267, "QVR_200_91", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",wchar.h,",\
     "The wide character header &lt;%name%&gt; shall not be used.",\
     "wchar.h", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {268, "QVR_200_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",atof,atoi,atol,atoll,",\
     "The conversion function '%name%' shall not be used.",\
     "atof, atoi, atol or atoll", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {269, "QVR_200_110", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",abort,exit,getenv,system,",\
     "The program control function '%name%' shall not be used.",\
     "abort, exit, getenv or system", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {270, "QVR_200_111", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",bsearch,qsort,",\
     "The searching or sorting function '%name%' shall not be used.",\
     "bsearch or qsort", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {271, "QVR_200_120", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",time.h,",\
     "The time header &lt;%name%&gt; shall not be used.",\
     "time.h", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {272, "QVR_200_130", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",tgmath.h,",\
     "The type-generic math header &lt;%name%&gt; shall not be used.",\
     "tgmath.h", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {273, "QVR_200_140", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, ",feclearexcept,fegetexceptflag,feraiseexcept,fesetexceptflag,fetestexcept,FE_INEXACT,FE_DIVBYZERO,FE_UNDERFLOW,FE_OVERFLOW,FE_INVALID,FE_ALL_EXCEPT,",\
     "The floating-point exception facility '%name%' shall not be used.",\
     "floating-point exception function or macro", "Standard libraries", memolistecsv, rule_empty_text, rule_empty_text, 4},\
    {274, "QVR_210_10", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "Not yet implemented: the program must be free of run-time failures.",\
     rule_empty_text, "Run-time failures", nullptr, rule_empty_text, rule_empty_text, 4},\
    {275, "QVR_990_10", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule", nullptr, rule_empty_text, rule_empty_text, 4},\
    {276, "QVR_990_20", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 2", nullptr, rule_empty_text, rule_empty_text, 4},\
    {277, "QVR_990_30", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 3", nullptr, rule_empty_text, rule_empty_text, 4},\
    {278, "QVR_990_40", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 4", nullptr, rule_empty_text, rule_empty_text, 4},\
    {279, "QVR_990_50", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 5", nullptr, rule_empty_text, rule_empty_text, 4},\
    {280, "QVR_990_60", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 6", nullptr, rule_empty_text, rule_empty_text, 4},\
    {281, "QVR_990_70", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 7", nullptr, rule_empty_text, rule_empty_text, 4},\
    {282, "QVR_990_80", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 8", nullptr, rule_empty_text, rule_empty_text, 4},\
    {283, "QVR_990_90", 0, 0, 0, RULE_SEVERITY_WARNING, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 9", nullptr, rule_empty_text, rule_empty_text, 4},\
    {284, "QVR_990_100", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "%name%",\
     rule_empty_text, "user rule 10", nullptr, rule_empty_text, rule_empty_text, 4},\
    {285, "QVR_999_99", 0, 0, 0, RULE_SEVERITY_ERROR, rule_empty_text, rule_empty_text, nullptr,\
     "internal debug rule : '%name%'",\
     "internal debug message", "internal rule", nullptr, rule_empty_text, rule_empty_text, 4},\
    {286, "QVR_NONE", 0, 0, 0, RULE_SEVERITY_UNPLUGGED, rule_empty_text, rule_empty_text, nullptr,\
     "do not trigger rule",\
     rule_empty_text, "internal rule", nullptr, rule_empty_text, rule_empty_text, 4},\
}

const rule_record rule_catalogue_builtin[RULE_COUNT] = RULE_CATALOGUE_ROWS;
rule_record rule_catalogue[RULE_COUNT] = RULE_CATALOGUE_ROWS;

const unsigned char rule_param_slot_of[60] = {22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 21, 22, 22, 22, 22, 22, 22, 22, 22, 22, 11, 22, 22, 12, 13, 14, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 15, 16, 17, 18, 19, 20};

const int32_t rule_param_slot_initial[RULE_PARAM_SLOT_COUNT] = {15, 100, 100, 100, 100, 10, 10, 200, 200, 200, 200, 31, 6, 31, 6, 31, 31, 31, 31, 6, 6, 5, 0};
int32_t rule_param_slots[RULE_PARAM_SLOT_COUNT] = {15, 100, 100, 100, 100, 10, 10, 200, 200, 200, 200, 31, 6, 31, 6, 31, 31, 31, 31, 6, 6, 5, 0};
