#!/usr/bin/env bash
# Times whole programs of a build's stage tree on generated inputs and shows
# their peak memory (maximum resident set size, from /usr/bin/time -v).
#
#   benchmarks/run-programs.sh [STAGE_DIR] [ROUNDS]
#
# STAGE_DIR defaults to build/stage, ROUNDS (timed runs of each program) to 5.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
stage=$(cd "${1:-$here/build/stage}" && pwd) || exit 2
rounds=${2:-5}
export RAREZIZED="$stage"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs "$@" rounds times; prints the mean and best wall time, then the
# maximum resident set size of one more run.
measure() {
    local label=$1; shift
    local best=0 total=0 start end ms status
    for ((i = 0; i < rounds; ++i)); do
        start=$(date +%s%N)
        "$@" >"$work/last.out" 2>&1
        status=$?
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        total=$((total + ms))
        if ((i == 0 || ms < best)); then best=$ms; fi
    done
    local rss=unknown
    if [ -x /usr/bin/time ]; then
        rss=$(/usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p')
    fi
    printf '%-40s mean %6d ms  best %6d ms  max RSS %8s kB  (exit status %d)\n' \
        "$label" $((total / rounds)) "$best" "$rss" "$status"
}

# ---- kandrel: a tree of packages, each with a spec and a body ----------------
ada=$work/ada
packages=150
for ((p = 0; p < packages; ++p)); do
    dir=$ada/sub_$((p % 10))/level_$((p % 3))
    mkdir -p "$dir"
    cat >"$dir/unit_$p.ads" <<ADS
with Ada.Text_IO;
package Unit_$p is
   type Counter is range 0 .. 1_000;
   procedure Step (Value : in out Counter);
   function Next (Value : Counter) return Counter;
end Unit_$p;
ADS
    other=$(( (p + 1) % packages ))
    cat >"$dir/unit_$p.adb" <<ADB
with Unit_$other;
package body Unit_$p is
   procedure Step (Value : in out Counter) is
   begin
      Value := Next (Value);
   end Step;
   function Next (Value : Counter) return Counter is
   begin
      if Value = Counter'Last then
         return 0;
      end if;
      return Value + 1;
   end Next;
end Unit_$p;
ADB
done
files=$(find "$ada" -type f | wc -l)
measure "kandrel, $files Ada files (-f)" "$stage/bin/kandrel" -f -s "$work/ada.lnk" "$ada"
measure "kandrel, $files Ada files (incremental)" "$stage/bin/kandrel" -s "$work/ada.lnk" "$ada"

# ---- quorlint: one C file of a few thousand lines ----------------------------
c=$work/c
mkdir -p "$c/ana"
cp "$here/examples/quorlint/ana/c.opp" "$here/examples/quorlint/ana/defs.h" "$c/ana/"
{
    echo '/* Generated unit: many small functions with a few rule violations each. */'
    echo '#include <stdio.h>'
    for ((f = 0; f < 400; ++f)); do
        cat <<C
static int f_$f(int a, int b)
{
    unsigned char c = a;
    int r = 0;
    if (a > b)
        r = a - b;
    else
        r = b - a + c;
    return r;
}
C
    done
    echo 'int main(void)'
    echo '{'
    echo '    int s = 0;'
    for ((f = 0; f < 400; ++f)); do echo "    s += f_$f(s, $f);"; done
    echo '    printf("%d\n", s);'
    echo '    return 0;'
    echo '}'
} >"$c/big.c"
lines=$(wc -l <"$c/big.c")
cd "$c" || exit 2
measure "quorlint, $lines-line C file" env XVLTGT="$c" "$stage/bin/quorlint" big.c "$work/big" defs.h c.opp \
    -STD_INCL=/usr/include,/usr/include/x86_64-linux-gnu
n=$(grep -c "<trap" "$work/big.xob" 2>/dev/null) || true
echo "quorlint result file: ${n:-0} violation record(s)"

# ---- velkan_cpp: a script of some thousands of statements over real headers --
# Against the peer of the same run: g++ -O0 -c of the driver velkan_cpp wrote
# (with the suite's test run-time header). Goal: velkan_cpp at most 0.2 x that.
v=$work/velkan
mkdir -p "$v"
statements=1000
{
    echo 'HEADER "bench","1","generated"'
    echo '#int z;'
    echo 'SCENARIO S'
    for ((k = 0; k < statements; ++k)); do
        echo "CALL strlen(\"abc$k\") @ $((4 + ${#k}))"
        echo "VAR z, EV=$((k % 7))"
        echo "IF (z == $k) THEN"
        echo "CALL abs(-$k) @ $k"
        echo 'END IF'
        echo "WAITTIL (z == $k, WTIME > 5)"
    done
    echo 'END SCENARIO'
} >"$v/bench.pts"
cd "$v" || exit 2
velkan_args=(bench.pts "string.h,stdlib.h" drv -NOLOG
    -INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include
    "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,__WCHAR_MAX__=0x7fffffff,__WCHAR_MIN__=(-0x7fffffff-1)"
    "-DEFINE=_WCHAR_T_,__builtin_va_list=void *")
measure "velkan_cpp, $((statements * 6))-statement script" "$stage/bin/velkan_cpp" "${velkan_args[@]}"
if command -v g++ >/dev/null; then
    measure "g++ -O0 -c of its $(wc -l <drv.cc)-line driver" g++ -std=c++17 -O0 -c -I "$here/tests/runtime" \
        drv.cc -o drv.o
fi

# ---- velkan: the same script over stdio.h, stdlib.h and string.h -------------
# Against gcc -O0 -c of the C driver it wrote (with the C test run-time
# header). Goal: velkan at most 0.2 x that. In C wchar_t is stddef.h's own
# typedef, so _WCHAR_T_ stays undefined here.
velkan_c_args=(bench.pts "stdio.h,stdlib.h,string.h" drvc -NOLOG
    -INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include
    "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,__WCHAR_MAX__=0x7fffffff,__WCHAR_MIN__=(-0x7fffffff-1)"
    "-DEFINE=__builtin_va_list=void *")
measure "velkan, $((statements * 6))-statement script" "$stage/bin/velkan" "${velkan_c_args[@]}"
if command -v gcc >/dev/null && [ -s drvc.c ]; then
    measure "gcc -O0 -c of its $(wc -l <drvc.c)-line driver" gcc -std=c99 -O0 -c -I "$here/tests/runtime" \
        drvc.c -o drvc.o
else
    echo "velkan wrote no C driver: no peer run"
fi
