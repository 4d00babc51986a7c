/* The database calls of the unit-test C programs, on libpq. An account is
 * declared per base (user, password, one libpq "key=value" option); the
 * server is found as libpq finds it (PGHOST, PGPORT). A call that needs the
 * base uses the connection made last, and connects the account declared
 * last when there is none. Identifiers go through PQescapeIdentifier; the
 * files are in COPY's text format. C99. */
#ifndef USE_XVU
#define USE_XVU 1
#endif
#include "TP.h"
#include "orlimcsgbd.h"

#include <libpq-fe.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Owns its four strings and its connection. In a listed account no string is NULL, an absent one
   being stored as empty, so the code tests the first character. The connection is NULL while
   closed. */
struct xvu_sgbd_account {
    char *base, *user, *password, *option;
    PGconn *connection;
    struct xvu_sgbd_account *next;
};

static struct xvu_sgbd_account *xvu_sgbd_accounts = NULL;   /* the last declared first */
/* Points into the list or is NULL. xvu_sgbd_close clears it, so freeing an account does not leave
   it dangling. */
static struct xvu_sgbd_account *xvu_sgbd_current = NULL;

static void xvu_sgbd_failure(const char *what, const char *name, const char *detail)
{
    size_t length = detail ? strlen(detail) : 0;
    /* The messages of libpq end in a newline, which is cut here because the format adds its own. */
    while (length > 0 && (detail[length - 1] == '\n' || detail[length - 1] == '\r'))
        --length;
    fprintf(stderr, "orlim sgbd: %s %s: %.*s\n", what, name ? name : "", (int)length, detail ? detail : "");
    /* Reporting an error also marks the test run as failed, so callers need not do both. */
    xvu_c_fail();
}

static char *xvu_sgbd_copy(const char *text)
{
    /* A NULL text is copied as an empty one, so a NULL result means that memory ran out and
       nothing else. */
    size_t length = strlen(text ? text : "") + 1;
    char *copy = malloc(length);
    if (copy != NULL)
        memcpy(copy, text ? text : "", length);
    return copy;
}

static void xvu_sgbd_close(struct xvu_sgbd_account *account)
{
    /* A connection that failed to open must be released with PQfinish too, so the test is for NULL
       and not for the status. */
    if (account->connection != NULL)
        PQfinish(account->connection);
    account->connection = NULL;
    if (xvu_sgbd_current == account)
        xvu_sgbd_current = NULL;
}

/* The caller must take the account off the list first. Also accepts one that xvu_sgbd_declare
   could only fill in part: free takes NULL, and the password is tested before its length is taken. */
static void xvu_sgbd_free(struct xvu_sgbd_account *account)
{
    xvu_sgbd_close(account);
    free(account->base);
    free(account->user);
    if (account->password != NULL)
        memset(account->password, 0, strlen(account->password));
    free(account->password);
    free(account->option);
    free(account);
}

static struct xvu_sgbd_account *xvu_sgbd_find(const char *base)
{
    struct xvu_sgbd_account *a;
    for (a = xvu_sgbd_accounts; a != NULL; a = a->next)
        if (strcmp(a->base, base ? base : "") == 0)
            return a;
    return NULL;
}

static int xvu_sgbd_open(struct xvu_sgbd_account *account)
{
    /* Five places: dbname, user, password, the option and the NULL that ends the list. Another
       keyword needs a larger size. */
    const char *keys[5], *values[5];
    char *option_key = NULL;
    int n = 0;
    /* A live connection is reused and just becomes the current one; a broken one is closed and
       made again below. */
    if (account->connection != NULL && PQstatus(account->connection) == CONNECTION_OK) {
        xvu_sgbd_current = account;
        return 1;
    }
    xvu_sgbd_close(account);
    keys[n] = "dbname";
    values[n++] = account->base;
    /* An empty user or password is left out, so that libpq applies its own defaults. */
    if (account->user[0] != '\0') {
        keys[n] = "user";
        values[n++] = account->user;
    }
    if (account->password[0] != '\0') {
        keys[n] = "password";
        values[n++] = account->password;
    }
    if (account->option[0] != '\0' && strchr(account->option, '=') != NULL) {
        option_key = xvu_sgbd_copy(account->option);
        if (option_key != NULL) {
            *strchr(option_key, '=') = '\0';
            /* The copy is cut at its first '=': "connect_timeout=10" becomes the key
               "connect_timeout", and strlen plus 1 steps over the new terminator to "10". Any
               further '=' stays in the value. */
            keys[n] = option_key;
            values[n++] = option_key + strlen(option_key) + 1;
        }
    }
    keys[n] = NULL;
    values[n] = NULL;
    /* The last argument, 0, makes libpq take dbname as a plain name and not as a connection
       string. The option's copy must live until this call returns. */
    account->connection = PQconnectdbParams(keys, values, 0);
    free(option_key);
    if (account->connection == NULL || PQstatus(account->connection) != CONNECTION_OK) {
        /* The message belongs to the connection, so it has to be printed before the close. */
        xvu_sgbd_failure("connection to", account->base,
                         account->connection ? PQerrorMessage(account->connection) : "out of memory");
        xvu_sgbd_close(account);
        return 0;
    }
    xvu_sgbd_current = account;
    return 1;
}

/* The connection the table calls use. */
static PGconn *xvu_sgbd_connection(void)
{
    if (xvu_sgbd_current != NULL && xvu_sgbd_current->connection != NULL)
        return xvu_sgbd_current->connection;
    if (xvu_sgbd_accounts == NULL) {
        xvu_sgbd_failure("no account", "", "declared");
        return NULL;
    }
    /* The head of the list is the account declared last. Opening it also makes it the current one,
       so later calls take the short way above. */
    return xvu_sgbd_open(xvu_sgbd_accounts) ? xvu_sgbd_accounts->connection : NULL;
}

static int xvu_sgbd_command(PGconn *connection, const char *sql, const char *name)
{
    /* PQexec accepts several statements in one text, which lets a whole script go through here. It
       stops at the first that fails, and the result is that of the last one run. A text with no
       statement counts as a failure. */
    PGresult *result = PQexec(connection, sql);
    int ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok)
        xvu_sgbd_failure("statement on", name, PQerrorMessage(connection));
    PQclear(result);
    return ok;
}

/* The whole file in a block of the caller's (free it), NULL on failure. */
static char *xvu_sgbd_read_file(const char *path)
{
    FILE *f = fopen(path, "rb");
    size_t size = 4096, length = 0, n;
    char *text;
    if (f == NULL)
        return NULL;
    text = malloc(size);
    /* One byte is always left for the terminator: the first read asks for at most 4095 bytes of
       4096. When those are filled the block doubles to 8192; otherwise the next read would ask for
       0 bytes and look like the end of the file. */
    while (text != NULL && (n = fread(text + length, 1, size - length - 1, f)) > 0) {
        length += n;
        if (length + 1 == size) {
            char *bigger = realloc(text, size * 2);
            if (bigger == NULL) {
                free(text);
                text = NULL;
            }
            text = bigger;
            size *= 2;
        }
    }
    /* fread returns 0 at the end and on an error alike; ferror tells them apart, so that half a
       file is not taken for a whole one. */
    if (text != NULL && ferror(f)) {
        free(text);
        text = NULL;
    }
    fclose(f);
    if (text != NULL)
        text[length] = '\0';
    return text;
}

void xvu_sgbd_start(int language) { (void)language; }

/* Declaring a base again replaces its account and closes the old connection, so a base is listed
   at most once. No connection is made here. */
void xvu_sgbd_declare(const char *base, const char *user, const char *password, const char *option)
{
    struct xvu_sgbd_account *account = xvu_sgbd_find(base);
    if (account != NULL) {
        /* Walks the links rather than the accounts, so the first account is removed in the same
           way as any other. */
        struct xvu_sgbd_account **link = &xvu_sgbd_accounts;
        while (*link != account)
            link = &(*link)->next;
        *link = account->next;
        xvu_sgbd_free(account);
    }
    /* Zeroed memory matters: when one of the copies fails, the fields not yet set are NULL and
       xvu_sgbd_free can release the rest. */
    account = calloc(1, sizeof *account);
    if (account == NULL || (account->base = xvu_sgbd_copy(base)) == NULL ||
        (account->user = xvu_sgbd_copy(user)) == NULL || (account->password = xvu_sgbd_copy(password)) == NULL ||
        (account->option = xvu_sgbd_copy(option)) == NULL) {
        if (account != NULL)
            xvu_sgbd_free(account);
        xvu_sgbd_failure("declaration of", base, "out of memory");
        return;
    }
    /* Listed only once complete, and at the front, where xvu_sgbd_connection looks for the default
       account. */
    account->next = xvu_sgbd_accounts;
    xvu_sgbd_accounts = account;
}

/* The base alone selects the account; user is ignored. An unknown base changes nothing and is not
   a failure. */
void xvu_sgbd_undeclare(const char *base, const char *user)
{
    struct xvu_sgbd_account **link = &xvu_sgbd_accounts;
    (void)user;
    while (*link != NULL && strcmp((*link)->base, base ? base : "") != 0)
        link = &(*link)->next;
    if (*link != NULL) {
        struct xvu_sgbd_account *account = *link;
        *link = account->next;
        xvu_sgbd_free(account);
    }
}

void xvu_sgbd_connect(const char *base)
{
    struct xvu_sgbd_account *account = xvu_sgbd_find(base);
    if (account == NULL)
        xvu_sgbd_failure("no account for", base, "");
    else
        xvu_sgbd_open(account);
}

/* The account stays declared, so it can be connected again later. */
void xvu_sgbd_disconnect(const char *base)
{
    struct xvu_sgbd_account *account = xvu_sgbd_find(base);
    if (account != NULL)
        xvu_sgbd_close(account);
}

static void xvu_sgbd_run_file(PGconn *connection, const char *path)
{
    char *sql;
    /* No path means no script to run, which is not a failure; init_base may thus be given one file
       or none. */
    if (path == NULL || path[0] == '\0')
        return;
    sql = xvu_sgbd_read_file(path);
    if (sql == NULL) {
        xvu_sgbd_failure("cannot read", path, "");
        return;
    }
    xvu_sgbd_command(connection, sql, path);
    free(sql);
}

void xvu_sgbd_init_base(const char *first, const char *second)
{
    PGconn *connection = xvu_sgbd_connection();
    if (connection == NULL)
        return;
    /* The second script runs even if the first one failed; the failure has been recorded by then. */
    xvu_sgbd_run_file(connection, first);
    xvu_sgbd_run_file(connection, second);
}

/* The quoted identifier of the table, in a block of libpq's. */
static char *xvu_sgbd_identifier(PGconn *connection, const char *table)
{
    /* Quoting keeps the case of the name and makes it a single identifier, so "a.b" is a table of
       that name and not table b of schema a. The caller frees the result with PQfreemem. */
    char *identifier = PQescapeIdentifier(connection, table, strlen(table));
    if (identifier == NULL)
        xvu_sgbd_failure("table name", table, PQerrorMessage(connection));
    return identifier;
}

static int xvu_sgbd_copy_end(PGconn *connection, const char *table)
{
    int ok = 1;
    PGresult *result;
    /* Reads until NULL, libpq's sign that the command is over and the connection is free for the
       next one. */
    while ((result = PQgetResult(connection)) != NULL) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            xvu_sgbd_failure("copy of", table, PQerrorMessage(connection));
            ok = 0;
        }
        PQclear(result);
    }
    return ok;
}

/* Replaces the rows of the table by those of the file, in one transaction: if a step fails, the
   rollback brings the old rows back. */
void xvu_sgbd_load(const char *table, const char *file, int program)
{
    PGconn *connection = xvu_sgbd_connection();
    char *identifier, *sql;
    FILE *f;
    char chunk[8192];
    size_t n;
    int ok;
    (void)program;
    if (connection == NULL)
        return;
    identifier = xvu_sgbd_identifier(connection, table);
    if (identifier == NULL)
        return;
    f = fopen(file, "rb");
    if (f == NULL) {
        xvu_sgbd_failure("cannot read", file, "");
        PQfreemem(identifier);
        return;
    }
    sql = malloc(strlen(identifier) + 32);
    ok = sql != NULL && xvu_sgbd_command(connection, "BEGIN", table);
    if (ok) {
        sprintf(sql, "DELETE FROM %s", identifier);
        ok = xvu_sgbd_command(connection, sql, table);
    }
    if (ok) {
        PGresult *result;
        sprintf(sql, "COPY %s FROM STDIN", identifier);
        result = PQexec(connection, sql);
        /* PGRES_COPY_IN is no final result: it says that the server now waits for the data, which
           the loop sends in blocks that need not end on a row. */
        ok = PQresultStatus(result) == PGRES_COPY_IN;
        if (!ok)
            xvu_sgbd_failure("copy into", table, PQerrorMessage(connection));
        PQclear(result);
        if (ok) {
            while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && ok)
                ok = PQputCopyData(connection, chunk, (int)n) == 1;
            if (ferror(f))
                ok = 0;
            /* A NULL message ends the copy normally; a text makes the server reject it, and
               xvu_sgbd_copy_end then reports the failure. */
            PQputCopyEnd(connection, ok ? NULL : "the file could not be read");
            /* The call stands before "&& ok" so that the results are read even after a failure;
               the other order would skip it. */
            ok = xvu_sgbd_copy_end(connection, table) && ok;
        }
    }
    xvu_sgbd_command(connection, ok ? "COMMIT" : "ROLLBACK", table);
    fclose(f);
    free(sql);
    PQfreemem(identifier);
}

/* Writes the table in COPY's text format, sorted by all its columns, so that equal contents give
   equal files whatever order the server stores the rows in. */
void xvu_sgbd_unload(int record, const char *table, const char *file, int program, int capture, int initial)
{
    PGconn *connection = xvu_sgbd_connection();
    PGresult *result;
    char *identifier, *sql, *row;
    FILE *f;
    int columns, i, n, ok;
    (void)record;
    (void)program;
    (void)capture;
    (void)initial;
    if (connection == NULL)
        return;
    identifier = xvu_sgbd_identifier(connection, table);
    if (identifier == NULL)
        return;
    sql = malloc(strlen(identifier) + 64);
    if (sql == NULL) {
        PQfreemem(identifier);
        xvu_sgbd_failure("unload of", table, "out of memory");
        return;
    }
    /* Fetches no row: the empty result is wanted for its number of columns, which the ORDER BY
       list needs. */
    sprintf(sql, "SELECT * FROM %s LIMIT 0", identifier);
    result = PQexec(connection, sql);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        xvu_sgbd_failure("unload of", table, PQerrorMessage(connection));
        PQclear(result);
        free(sql);
        PQfreemem(identifier);
        return;
    }
    columns = PQnfields(result);
    PQclear(result);
    free(sql);
    /* "COPY (SELECT * FROM t ORDER BY 1,2,...) TO STDOUT" */
    sql = malloc(strlen(identifier) + 64 + (size_t)columns * 12);
    if (sql == NULL) {
        PQfreemem(identifier);
        xvu_sgbd_failure("unload of", table, "out of memory");
        return;
    }
    n = sprintf(sql, "COPY (SELECT * FROM %s", identifier);
    /* n is the length so far, where the next piece is written. Two columns give " ORDER BY 1,2"; a
       table without columns gets no ORDER BY at all. */
    for (i = 1; i <= columns; ++i)
        n += sprintf(sql + n, "%s%d", i == 1 ? " ORDER BY " : ",", i);
    sprintf(sql + n, ") TO STDOUT");
    PQfreemem(identifier);
    /* Opened after the preparations, so that an unknown table does not empty a file that is
       already there. */
    f = fopen(file, "wb");
    if (f == NULL) {
        xvu_sgbd_failure("cannot write", file, "");
        free(sql);
        return;
    }
    result = PQexec(connection, sql);
    free(sql);
    ok = PQresultStatus(result) == PGRES_COPY_OUT;
    if (!ok)
        xvu_sgbd_failure("unload of", table, PQerrorMessage(connection));
    PQclear(result);
    if (ok) {
        /* A positive n is the length of a row, in a block to free each time; -1 is the normal end
           and -2 an error. After a failed write the loop goes on, to leave no data waiting on the
           connection. */
        while ((n = PQgetCopyData(connection, &row, 0)) > 0) {
            if (fwrite(row, 1, (size_t)n, f) != (size_t)n)
                ok = 0;
            PQfreemem(row);
        }
        if (n == -2)
            xvu_sgbd_failure("unload of", table, PQerrorMessage(connection));
        ok = xvu_sgbd_copy_end(connection, table) && ok && n == -1;
    }
    /* fclose comes first so that the file is closed in every case, and its result counts because
       buffered data may fail to be written only then. If ok is still set, the close is what failed
       and needs its message. */
    if (fclose(f) != 0 || !ok) {
        if (ok)
            xvu_sgbd_failure("cannot write", file, "");
        else
            xvu_c_fail();
    }
}
