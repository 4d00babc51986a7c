// Stand-in for the declaration interface until it is built: the analyser is
// not set up and no interface file is read.
#include "decl_iface.h"

void decl_init_analyser(int32_t, opt_name_list *, opt_name_list *, const char *) {}
void decl_read_interface_files(opt_name_list *) {}
void decl_prepro_reset() {}
