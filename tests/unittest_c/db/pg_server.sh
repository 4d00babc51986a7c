#!/bin/sh
# A PostgreSQL server of the tests' own, reached only through a socket in a
# private directory:
#   pg_server.sh start STATE   makes the directory, the cluster (password
#                              accounts), the roles tester and odd (whose
#                              password, like its table's name, holds '"',
#                              '\' and "??/"), the base sales and the base
#                              bench (pgbench's schema);
#                              STATE receives the directory's path
#   pg_server.sh stop STATE    stops the server and removes the directory
# A start that fails stops and removes what it made. initdb refuses to run
# as root: under root the server's commands run as the user postgres.
set -eu
bin=/usr/lib/postgresql/15/bin
action=$1
state=$2

as_server() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop() {
    dir=$1
    [ -n "$dir" ] && [ -d "$dir" ] || return 0
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case "$action" in
start)
    if [ -f "$state" ]; then
        stop "$(cat "$state")"
        rm -f "$state"
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/orlim_pg.XXXXXX")
    trap 'stop "$dir"' EXIT
    if [ "$(id -u)" = 0 ]; then
        chown postgres "$dir"
    fi
    chmod 0700 "$dir"
    printf '%s\n' admin-pw > "$dir/pwfile"
    [ "$(id -u)" = 0 ] && chown postgres "$dir/pwfile"
    as_server "$bin/initdb" -D "$dir/data" -U orlim_admin --auth-local=scram-sha-256 \
        --auth-host=reject --pwfile="$dir/pwfile" -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    as_server "$bin/pg_ctl" -D "$dir/data" -w -t 30 -l "$dir/server.log" \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir'" start >/dev/null \
        || { cat "$dir/server.log" >&2; exit 1; }
    PGHOST=$dir PGUSER=orlim_admin PGPASSWORD=admin-pw PGDATABASE=postgres \
        "$bin/psql" -q -v ON_ERROR_STOP=1 -X >/dev/null <<'SQL'
CREATE ROLE tester LOGIN PASSWORD 'tester-pw';
CREATE DATABASE sales OWNER tester;
\connect sales
SET ROLE tester;
CREATE TABLE orders (id integer, total numeric);
CREATE TABLE clients (id integer);
CREATE TABLE "Empty" ();
RESET ROLE;
CREATE ROLE odd LOGIN PASSWORD 'pw"\??/x';
CREATE TABLE "q""b\c??/d" (id integer, label text);
ALTER TABLE "q""b\c??/d" OWNER TO odd;
\connect postgres
CREATE DATABASE bench OWNER tester;
SQL
    PGHOST=$dir PGUSER=tester PGPASSWORD=tester-pw \
        "$bin/pgbench" -i -q bench >"$dir/pgbench.log" 2>&1 \
        || { cat "$dir/pgbench.log" >&2; exit 1; }
    printf '%s\n' "$dir" > "$state"
    trap - EXIT
    ;;
stop)
    if [ -f "$state" ]; then
        stop "$(cat "$state")"
        rm -f "$state"
    fi
    ;;
*)
    echo "usage: pg_server.sh start|stop STATE" >&2
    exit 2
    ;;
esac
