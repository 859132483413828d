# Sourced by scripts/test and scripts/bench. start_throwaway_postgres PORT DATABASE starts a PostgreSQL
# cluster of its own in a temporary folder on a loopback port, with the role frontgate (password
# gate-test) owning DATABASE and an ODBC data source "FrontgateTest" for it found through ODBCINI.
# It sets PG_WORK (the folder, with the server's switch "$PG_WORK/server start|stop") and stops the
# server and removes the folder when the script exits.
start_throwaway_postgres() {
    local port="$1" database="$2"
    PG_WORK="$(mktemp -d /tmp/frontgate-pg.XXXXXX)"
    chmod 755 "$PG_WORK"
    local pgbin
    pgbin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
    # initdb and the server refuse to run as root: they run as the postgres user.
    local as_pg=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres "$PG_WORK"
        as_pg=(runuser -u postgres --)
    fi
    PG_STOP=("${as_pg[@]}" "$pgbin/pg_ctl" -D "$PG_WORK/data" -m immediate stop)
    trap '"${PG_STOP[@]}" >/dev/null 2>&1 || true; rm -rf "$PG_WORK"' EXIT

    "${as_pg[@]}" "$pgbin/initdb" -D "$PG_WORK/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
    cat > "$PG_WORK/server" <<SH
#!/usr/bin/env bash
case "\$1" in
start) exec ${as_pg[*]} "$pgbin/pg_ctl" -D "$PG_WORK/data" -l "$PG_WORK/server.log" -w \\
           -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$PG_WORK -c fsync=off" start ;;
stop) exec ${as_pg[*]} "$pgbin/pg_ctl" -D "$PG_WORK/data" -m immediate -w stop ;;
esac
SH
    chmod 755 "$PG_WORK/server"
    "$PG_WORK/server" start >/dev/null
    local psql=(psql -h 127.0.0.1 -p "$port" -U postgres -v ON_ERROR_STOP=1 -q)
    "${psql[@]}" -d postgres -c "create role frontgate login password 'gate-test'"
    "${psql[@]}" -d postgres -c "create database $database owner frontgate"

    cat > "$PG_WORK/odbc.ini" <<INI
[FrontgateTest]
Driver = PostgreSQL Unicode
Servername = 127.0.0.1
Port = $port
Database = $database
INI
    export ODBCINI="$PG_WORK/odbc.ini"
}
