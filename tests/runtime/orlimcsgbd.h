/* The database calls of the unit-test C programs that work on a
 * PostgreSQL base (the C-with-database include of the script compiler,
 * installed as lib/orlimcsgbd): the accounts a program declares, its
 * connections, the base initialisation files, and the load and unload of a
 * table from and into a file in PostgreSQL's COPY text format. The calls
 * report a failure on the standard error stream and make the exit status
 * 1. The script compiler's analyser reads these declarations too. C99. */
#ifndef ORLIM_C_SGBD_H
#define ORLIM_C_SGBD_H

void xvu_sgbd_start(int language);
void xvu_sgbd_declare(const char *base, const char *user, const char *password, const char *option);
void xvu_sgbd_undeclare(const char *base, const char *user);
void xvu_sgbd_connect(const char *base);
void xvu_sgbd_disconnect(const char *base);
void xvu_sgbd_init_base(const char *first, const char *second);
/* Empties the table and copies the file into it. */
void xvu_sgbd_load(const char *table, const char *file, int program);
/* Writes the table's rows into the file, ordered by every column. */
void xvu_sgbd_unload(int record, const char *table, const char *file, int program, int capture, int initial);

#define ORLIM_START_SGBD_C(language) xvu_sgbd_start(language)
#define ORLIM_DCL_ACCES_SGBD_C(base, user, password, option) xvu_sgbd_declare((base), (user), (password), (option))
#define ORLIM_UNDCL_ACCES_SGBD_C(base, user) xvu_sgbd_undeclare((base), (user))
#define ORLIM_CONNECT_SGBD_C(base) xvu_sgbd_connect(base)
#define ORLIM_DECONNECT_SGBD_C(base) xvu_sgbd_disconnect(base)
#define ORLIM_INIT_BASE_C(first, second) xvu_sgbd_init_base((first), (second))
#define ORLIM_LOAD_SGBD_C(table, file, program) xvu_sgbd_load((table), (file), (program))
#define ORLIM_UNLOAD_SGBD_C(record, table, file, program, capture, initial) \
    xvu_sgbd_unload((record), (table), (file), (program), (capture), (initial))

#endif
