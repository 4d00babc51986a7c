/* Database helper of the unit-test library, on a PostgreSQL server through
 * libpq:
 *   orlim_oracle INTERRO <pipe> <base> <user> <password> <option>
 * connects to the base with the account (the password "-" is read from the
 * standard input, to its end), opens the pipe for writing and writes one
 * record per table the account sees, "table\tcolumn\tcolumn..." in column
 * order, each ended by a NUL byte. A failed connection is the one record
 * "ERRPROCEW CONNEXION A LA BASE IMPOSSIBLE: " followed by libpq's text.
 * The option is one libpq "key=value" setting; the server is found as libpq
 * finds it (PGHOST, PGPORT). Exit status 0 after an answer, 1 when the
 * description query failed (its record "ERRPROCES ..." is written), 2 on a
 * wrong command line, 3 when the pipe or the input could not be used. */
#include <libpq-fe.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char describe[] =
    "SELECT c.relname, a.attname"
    " FROM pg_catalog.pg_class c"
    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " LEFT JOIN pg_catalog.pg_attribute a"
    "   ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
    " WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')"
    "   AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
    "   AND pg_catalog.pg_table_is_visible(c.oid)"
    " ORDER BY c.relname, a.attnum";

static int pipe_fd = -1;

static int write_all(const char *data, size_t length)
{
    while (length > 0) {
        ssize_t n = write(pipe_fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        data += n;
        length -= (size_t)n;
    }
    return 0;
}

/* The text, cut at its first NUL, then the record's NUL. */
static int write_text(const char *text)
{
    return write_all(text, strlen(text));
}

static int end_record(void)
{
    return write_all("", 1);
}

/* A libpq message as one record: its final newlines removed and its other
 * control characters (libpq indents its second lines with a tab, which
 * would make the record a table description) written as blanks. */
static int write_message(const char *prefix, const char *message)
{
    size_t length = strlen(message), i;
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r'))
        --length;
    if (write_text(prefix) != 0)
        return -1;
    for (i = 0; i < length; ++i) {
        char c = (unsigned char)message[i] < 0x20 ? ' ' : message[i];
        if (write_all(&c, 1) != 0)
            return -1;
    }
    return end_record();
}

/* The whole standard input, in a block of the caller's (free it). */
static char *read_input(void)
{
    size_t size = 256, length = 0;
    char *text = malloc(size);
    if (text == NULL)
        return NULL;
    for (;;) {
        ssize_t n;
        if (length + 1 >= size) {
            char *bigger = realloc(text, size * 2);
            if (bigger == NULL) {
                free(text);
                return NULL;
            }
            text = bigger;
            size *= 2;
        }
        n = read(0, text + length, size - length - 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            free(text);
            return NULL;
        }
        if (n == 0)
            break;
        length += (size_t)n;
    }
    text[length] = '\0';
    return text;
}

static void quiet_notices(void *context, const char *message)
{
    (void)context;
    (void)message;
}

static int close_pipe(void)
{
    int failed = close(pipe_fd) != 0;
    pipe_fd = -1;
    return failed;
}

int main(int argc, char **argv)
{
    const char *keys[5];
    const char *values[5];
    char *password = NULL;
    char *option_key = NULL;
    PGconn *connection;
    PGresult *result;
    int n = 0, status = 0;

    if (argc != 7 || strcmp(argv[1], "INTERRO") != 0) {
        fprintf(stderr, "usage: orlim_oracle INTERRO <pipe> <base> <user> <password> <option>\n");
        return 2;
    }
    if (strcmp(argv[5], "-") == 0) {
        password = read_input();
        if (password == NULL) {
            perror("orlim_oracle: standard input");
            return 3;
        }
    }
    keys[n] = "dbname";
    values[n++] = argv[3];
    if (argv[4][0] != '\0') {
        keys[n] = "user";
        values[n++] = argv[4];
    }
    if (password != NULL ? password[0] != '\0' : argv[5][0] != '\0') {
        keys[n] = "password";
        values[n++] = password != NULL ? password : argv[5];
    }
    if (argv[6][0] != '\0') {
        char *equal;
        option_key = strdup(argv[6]);
        if (option_key == NULL)
            return 3;
        equal = strchr(option_key, '=');
        if (equal != NULL) {
            *equal = '\0';
            keys[n] = option_key;
            values[n++] = equal + 1;
        }
    }
    keys[n] = NULL;
    values[n] = NULL;
    connection = PQconnectdbParams(keys, values, 0);
    if (password != NULL) {
        memset(password, 0, strlen(password));
        free(password);
    }

    pipe_fd = open(argv[2], O_WRONLY | O_CLOEXEC);
    if (pipe_fd < 0) {
        perror("orlim_oracle: pipe");
        PQfinish(connection);
        free(option_key);
        return 3;
    }
    if (connection == NULL || PQstatus(connection) != CONNECTION_OK) {
        int failed = write_message("ERRPROCEW CONNEXION A LA BASE IMPOSSIBLE: ",
                                   connection ? PQerrorMessage(connection) : "out of memory");
        PQfinish(connection);
        free(option_key);
        return close_pipe() != 0 || failed ? 3 : 0;
    }
    PQsetNoticeProcessor(connection, quiet_notices, NULL);
    result = PQexec(connection, describe);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        status = write_message("ERRPROCES ", PQerrorMessage(connection)) != 0 ? 3 : 1;
    } else {
        int rows = PQntuples(result), row;
        const char *table = NULL;
        for (row = 0; row < rows && status == 0; ++row) {
            const char *name = PQgetvalue(result, row, 0);
            if (table == NULL || strcmp(table, name) != 0) {
                if (table != NULL && end_record() != 0)
                    status = 3;
                /* A table without columns still has its tab: a record
                 * without one would be an error text. */
                if (status == 0 && (write_text(name) != 0 || write_all("\t", 1) != 0))
                    status = 3;
                table = name;
                if (PQgetisnull(result, row, 1))
                    continue;
            } else if (write_all("\t", 1) != 0) {
                status = 3;
            }
            if (status == 0 && !PQgetisnull(result, row, 1) && write_text(PQgetvalue(result, row, 1)) != 0)
                status = 3;
        }
        if (status == 0 && table != NULL && end_record() != 0)
            status = 3;
    }
    PQclear(result);
    PQfinish(connection);
    free(option_key);
    if (close_pipe() != 0)
        status = 3;
    return status;
}
