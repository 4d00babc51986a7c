#!/usr/bin/env bash
# Cost of the programs on hostile input (very long names, tokens and command
# lines, deep nesting, files that include themselves), each beside a peer
# tool run on the same input, and at two sizes to show how the cost grows.
#
#   benchmarks/hostile-inputs.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build; its stage/bin programs and tests-bin/prepro_run
# are timed (build it without the sanitizers for figures worth quoting). The
# peers are GNAT's syntax check (gcc -c -gnats), clang-19 -fsyntax-only and
# the GNU preprocessor (cpp); a missing peer is left out.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd) || exit 2
stage=$build/stage
export RAREZIZED="$stage"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs "$@" once; prints the wall time, the CPU time and the peak memory,
# and keeps the CPU time and the peak in last_cpu and last_rss.
last_cpu=0
last_rss=0
measure() {
    local label=$1; shift
    /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" >/dev/null 2>"$work/err"
    local wall user sys rss
    read -r wall user sys rss < <(tail -n 1 "$work/time")
    last_cpu=$(echo "$user + $sys" | bc)
    last_rss=$rss
    printf '%-52s %7.2f s wall  %7.2f s cpu  %9d kB peak\n' "$label" "$wall" "$last_cpu" "$rss"
}

# Runs a program and then its peer on the same input; prints their ratios
# (CPU time and peak memory of the program over the peer's).
# usage: versus LABEL PEER_LABEL -- PROGRAM... -- PEER...
versus() {
    local label=$1 peer_label=$2; shift 2; shift
    local program=() peer=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do program+=("$1"); shift; done
    shift
    peer=("$@")
    measure "$label" "${program[@]}"
    local cpu=$last_cpu rss=$last_rss
    measure "  $peer_label" "${peer[@]}"
    printf '%-52s %7.2f x cpu   %7.2f x peak\n' "  ratio" "$(echo "scale=2; $cpu / ($last_cpu + 0.01)" | bc)" \
        "$(echo "scale=2; $rss / $last_rss" | bc)"
}

have() { command -v "$1" >/dev/null 2>&1; }

echo "== kandrel: dotted names, long tokens =="
mkdir -p "$work/empty"
measure "kandrel, an empty directory (start-up alone)" "$stage/bin/kandrel" -s "$work/empty.lnk" "$work/empty"
for parts in 100000 200000; do
    mkdir -p "$work/dots$parts"
    python3 -c "import sys; n=int(sys.argv[1]); open(sys.argv[2],'w').write('package ' + '.'.join(['A']*n) + ' is end;\n')" \
        "$parts" "$work/dots$parts/dots.ads"
    measure "kandrel, name of $parts parts" "$stage/bin/kandrel" -s "$work/dots$parts.lnk" "$work/dots$parts"
    have gcc && measure "  gcc -gnats, same file" gcc -c -gnats -x ada "$work/dots$parts/dots.ads" -o /dev/null
    mkdir -p "$work/sep$parts"
    python3 -c "import sys; n=int(sys.argv[1]); open(sys.argv[2],'w').write('separate (' + '.'.join(['B']*n) + ') procedure Q is begin null; end Q;\n')" \
        "$parts" "$work/sep$parts/sep.adb"
    measure "kandrel, separate parent of $parts parts" "$stage/bin/kandrel" -s "$work/sep$parts.lnk" "$work/sep$parts"
done
for mb in 5 10; do
    mkdir -p "$work/comment$mb" "$work/ident$mb"
    python3 -c "import sys; n=int(sys.argv[1])<<20; open(sys.argv[2],'w').write('-- ' + 'c'*n + '\npackage C is end C;\n')" \
        "$mb" "$work/comment$mb/c.ads"
    python3 -c "import sys; n=int(sys.argv[1])<<20; open(sys.argv[2],'w').write('package ' + 'I'*n + ' is end;\n')" \
        "$mb" "$work/ident$mb/i.ads"
    measure "kandrel, comment of $mb MB" "$stage/bin/kandrel" -s "$work/comment$mb.lnk" "$work/comment$mb"
    have gcc && measure "  gcc -gnats, same file" gcc -c -gnats -x ada "$work/comment$mb/c.ads" -o /dev/null
    measure "kandrel, identifier of $mb MB" "$stage/bin/kandrel" -s "$work/ident$mb.lnk" "$work/ident$mb"
done

echo "== quorlint: deep nesting, long argument files =="
mkdir -p "$work/q/tgt/ana" "$work/q/src"
: >"$work/q/tgt/ana/def.h"
printf -- '--gcc\n' >"$work/q/tgt/ana/opp.opp"
export XVLTGT="$work/q/tgt"
for terms in 100000 200000; do
    python3 -c "import sys; n=int(sys.argv[1]); open(sys.argv[2],'w').write('int x = ' + '+'.join(['1']*n) + ';\n')" \
        "$terms" "$work/q/src/sum$terms.c"
    (cd "$work/q/src" && measure "quorlint, sum of $terms terms" "$stage/bin/quorlint" "sum$terms.c" out.res def.h opp.opp)
    have clang-19 && measure "  clang-19 -fsyntax-only (1 GB stack)" \
        bash -c "ulimit -s 1048576; exec clang-19 -fsyntax-only '$work/q/src/sum$terms.c'"
done
# chains of operators: each check that asks an operand's first or last
# position, or its constant value, must not walk the chain below it again
for ops in 50000 100000; do
    for chain in 'xor: ^' 'and: &&' 'cond: ?:'; do
        name=${chain%%:*}
        python3 -c "
import sys
n, kind, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
if kind == 'cond':
    body = 'int w = ' + '1?1:' * n + '1;\n'
else:
    op = ' ^ ' if kind == 'xor' else ' && '
    body = 'int f(int a);\nint f(int a) { return ' + op.join(['a'] * n) + '; }\n'
open(out, 'w').write(body)" "$ops" "$name" "$work/q/src/$name$ops.c"
        (cd "$work/q/src" && measure "quorlint, chain of $ops '${chain#*: }' operators" "$stage/bin/quorlint" "$name$ops.c" out.res def.h opp.opp)
        have clang-19 && measure "  clang-19 -fsyntax-only (1 GB stack)" \
            bash -c "ulimit -s 1048576; exec clang-19 -fsyntax-only '$work/q/src/$name$ops.c'"
    done
done
echo 'int a;' >"$work/q/src/a.c"
for words in 40000 200000; do
    python3 -c "import sys; n=int(sys.argv[1]); open(sys.argv[2],'w').write(''.join('-INCL=/nonexistent/d%d\n' % i for i in range(n)))" \
        "$words" "$work/q/src/args$words"
    (cd "$work/q/src" && measure "quorlint, $words -INCL words in @file" "$stage/bin/quorlint" a.c out.res def.h opp.opp "@args$words")
done

echo "== preprocessor: a header that includes itself =="
prepro=$build/tests-bin/prepro_run
for kb in 100 200; do
    mkdir -p "$work/p$kb"
    python3 -c "import sys; n=int(sys.argv[1])*1024; open(sys.argv[2],'w').write(\"#if 1 '\" + '('*n + '\n#include \"self.h\"\n#endif\n')" \
        "$kb" "$work/p$kb/self.h"
    (cd "$work/p$kb" && measure "prepro, $kb KB unterminated #if line" "$prepro" self.h)
    have cpp && (cd "$work/p$kb" && measure "  cpp (stops at its own depth of 200)" cpp self.h)
    python3 -c "import sys; n=int(sys.argv[1])*1024; open(sys.argv[2],'w').write('#include \"self.h\"\n#if 1 + ' + '('*n + '\n')" \
        "$kb" "$work/p$kb/after.h"
    sed -i 's/"self.h"/"after.h"/' "$work/p$kb/after.h"
    (cd "$work/p$kb" && measure "prepro, $kb KB line after the include" "$prepro" after.h)
done

echo "== script compilers and quorlint at three sizes, beside gcc and clang =="
# velkan_cpp and velkan on a script and header, gcc -fsyntax-only (or gcc -E)
# on a C file of the same size; quorlint beside clang-19 -fsyntax-only at the
# language level quorlint gives Clang (gnu17).
gen() {   # gen KIND N DIR: the script s.pts, the header s.h and the peer's peer.c
    python3 - "$@" <<'PY'
import sys, os
kind, n, d = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.makedirs(d, exist_ok=True)
head = 'HEADER "a","b","c"\n#int z;\n'
def w(name, text):
    open(os.path.join(d, name), 'w').write(text)
if kind == 'scenarios':
    w('s.h', 'int sut_add(int a, int b);\n')
    w('s.pts', head + ''.join('SCENARIO S%d\n' % i for i in range(n)) + 'CALL sut_add(2, 3) @ 5\n' + 'END SCENARIO\n' * n)
    w('peer.c', 'int sut_add(int a, int b);\nvoid f(void) {\n' + '{\n' * n + 'sut_add(2, 3);\n' + '}\n' * n + '}\n')
elif kind == 'arguments':
    w('s.h', 'int probe(' + ', '.join('int a%d' % i for i in range(n)) + ');\n')
    w('s.pts', head + 'SCENARIO S\nCALL probe (' + ', '.join(['1'] * n) + ') @ 0\nEND SCENARIO\n')
    w('peer.c', open(os.path.join(d, 's.h')).read() + 'void f(void) { probe(' + ', '.join(['1'] * n) + '); }\n')
elif kind == 'enumerators':
    w('s.h', 'enum E { ' + ', '.join('E%d' % i for i in range(n)) + ' };\nint probe(enum E e);\n')
    w('s.pts', head + 'SCENARIO S\nCALL probe (E%d) @ 0\nEND SCENARIO\n' % (n - 1))
    w('peer.c', open(os.path.join(d, 's.h')).read() + 'void f(void) { probe(E%d); }\n' % (n - 1))
elif kind == 'externs':
    w('s.h', ''.join('extern int v%d;\n' % i for i in range(n)))
    w('s.pts', head + 'SCENARIO S\nVAR v0, INIT= 1\nEND SCENARIO\n')
    w('peer.c', open(os.path.join(d, 's.h')).read())
elif kind == 'defines':
    w('s.h', ''.join('#define M%d %d\n' % (i, i) for i in range(n)) + 'extern int v0;\n')
    w('s.pts', head + 'SCENARIO S\nVAR v0, INIT= 1\nEND SCENARIO\n')
    w('peer.c', open(os.path.join(d, 's.h')).read())
elif kind == 'elseif':
    w('peer.c', 'void f(int a) {\n if (a) a++;\n' + ' else if (a) a++;\n' * n + '}\n')
elif kind == 'nestedif':
    w('peer.c', 'void f(int a) {\n' + 'if (a) ' * n + 'a++;\n}\n')
elif kind == 'casts':
    w('peer.c', 'int cast = ' + '(int)' * n + '1;\n')
elif kind == 'conditionals':
    w('peer.c', 'int c = ' + '1 ? 1 : ' * n + '1;\n')
elif kind == 'labels':
    w('peer.c', 'void lb(void) { ' + ' '.join('l%d: ;' % i for i in range(n)) + ' }\n')
elif kind == 'gotos':
    w('peer.c', 'void lb(void) { ' + ' '.join('l%d: ; goto l%d;' % (i, i) for i in range(n)) + ' }\n')
elif kind == 'typedefs':
    w('peer.c', 'typedef int T0;\n' + ''.join('typedef T%d T%d;\n' % (i, i + 1) for i in range(n)) + 'T%d tv;\n' % n)
elif kind == 'undeclared':
    w('peer.c', 'void un(void) {\n' + ''.join('    u%d = 1;\n' % i for i in range(n)) + '}\n')
elif kind == 'decrements':
    w('peer.c', 'int un = - ' + '-- ' * n + '1;\n')
PY
}
# One run of each moves by a fifth from one run to the next on a shared
# machine: where the medians of CHECKER_ROUNDS interleaved rounds (5 by
# default) are asked for, they and their ratio follow each pair.
checker_rounds=${CHECKER_ROUNDS:-5}
cc -O2 -o "$work/timer" "$here/benchmarks/interleave_timer.c" 2>/dev/null || rm -f "$work/timer"
compilers_versus() {   # KIND N PEER_FLAG [medians]
    local d="$work/s_$1_$2"
    gen "$1" "$2" "$d"
    for program in velkan_cpp velkan; do
        (cd "$d" && versus "$program, $1 $2" "gcc $3, same size" -- "$stage/bin/$program" s.pts s.h out -NOLOG \
            -- gcc "$3" -x c peer.c -o /dev/null)
        if [ "${4:-}" = medians ] && [ -x "$work/timer" ] &&
            (cd "$d" && "$work/timer" "$checker_rounds" program -- "$stage/bin/$program" s.pts s.h out -NOLOG \
                -- gcc -- "$(command -v gcc)" "$3" -x c peer.c -o /dev/null) >"$work/medians"; then
            # columns: name, then the medians of wall time, processor time and task clock (ms)
            awk -v rounds="$checker_rounds" '$1 == "program" { p = $3 } $1 == "gcc" { g = $3 }
                END { printf "  medians of %d rounds %21.0f ms cpu %7.0f ms gcc %7.2f x cpu\n", rounds, p, g, p / g }' \
                "$work/medians"
        fi
    done
    rm -rf "$d"
}
for n in 1000 2000 4000; do compilers_versus scenarios $n -fsyntax-only; done
for n in 200 400 800; do compilers_versus arguments $n -fsyntax-only; done
# long argument lists and long enumerations: linear, as gcc is (the long
# argument lists with the medians: their rows are held to twice gcc's time).
# velkan_cpp on a call of N constants, medians of 9 interleaved rounds
# (two sets, on a machine loaded three to four times over by other
# builds): 0.94-1.04, 1.25-1.35 and 1.29-1.52 times gcc's processor time at
# 12,500, 25,000 and 50,000 arguments (peak 34, 54 and 97 MB; gcc 28, 36
# and 54), against 1.16-1.23, 1.49-1.58 and 1.50-1.71 (36, 58 and 104 MB)
# in the same rounds before the parameters were made into records as the
# analyser gives them (no list of all the slots between), the argument
# parts gathered in one allocation, the entries made 16 bytes smaller and
# the model's release made to mark its records in place of a table of
# their addresses (page faults at 50,000: 13,600 against 17,900). velkan,
# which now types each distinct constant once as velkan_cpp does: 1.18,
# 1.33 and 1.33 times gcc (30, 49 and 86 MB) against 1.25, 1.32 and 1.77
# (32, 54 and 95 MB). Most of what is left is the system's paging in of
# the fresh memory of the records the model keeps per argument (an entry
# and a descriptor, 152 and 256 bytes, for the argument and for the
# parameter; the descriptor has the size of the largest kind of
# descriptor). On a quiet machine (load under 4), medians of 9 interleaved
# rounds of the Release build: velkan_cpp 1.32, 1.52 and 1.63 times gcc,
# velkan 1.43, 1.72 and 1.35
for n in 12500 25000 50000; do compilers_versus arguments $n -fsyntax-only medians; done
for n in 256000 512000 1024000; do compilers_versus enumerators $n -fsyntax-only; done
for n in 16000 32000 64000; do compilers_versus externs $n -fsyntax-only; done
for n in 250000 500000 1000000; do compilers_versus defines $n -E; done
echo "== ut_compile: stub call slots and value lists at three sizes =="
# tests-bin/ut_compile (the unit-test library): elements that leave the call
# slots of a stub of 100 functions (capacity 2,000) to its environment,
# beside g++ -fsyntax-only of the program it wrote; an INIT IN list and a
# whole-array list of an array range (refused past 100 values), beside gcc
# -fsyntax-only of an array initialiser of as many values. Each size is four
# times the one before: the figures grow by four, not sixteen.
ut=$build/tests-bin/ut_compile
ut_gen() {   # ut_gen KIND N DIR: t.ptu, s.h and peer.c
    python3 - "$@" <<'PY'
import sys, os
kind, n, d = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.makedirs(d, exist_ok=True)
def w(name, text):
    open(os.path.join(d, name), 'w').write(text)
head = '##include "s.h"\nHEADER demo, 1.0, , nominal\nBEGIN\n'
values = ', '.join(str(i % 1000) for i in range(n))
w('peer.c', 'int peer[] = {%s};\n' % values)
if kind == 'stubslots':
    w('s.h', '')
    w('t.ptu', head + 'DEFINE STUB Z 2000\n' + ''.join('#int f%d(int _in a, int _out b);\n' % i for i in range(100)) +
      'END DEFINE\nSERVICE RUN\n' + ''.join('TEST T%d\nFAMILY nominal\nELEMENT\nEND ELEMENT\nEND TEST\n' % i
                                            for i in range(n)) + 'END SERVICE\n')
else:
    w('s.h', 'extern int x;\nextern int arr[%d];\n' % n)
    body = ('VAR x, INIT IN [%s], EV = x\n' % values if kind == 'initin'
            else 'VAR arr[0..%d], INIT = [%s], EV = [%s]\n' % (n - 1, values, values))
    w('t.ptu', head + 'SERVICE RUN\nTEST T1\nFAMILY nominal\nELEMENT\n' + body + 'END ELEMENT\nEND TEST\nEND SERVICE\n')
PY
}
ut_versus() {   # KIND N
    local d="$work/u_$1_$2"
    ut_gen "$1" "$2" "$d"
    mkdir -p "$d/lib"
    cp "$here/tests/runtime/TP.h" "$here/tests/runtime/tp_c.h" "$d/lib/"
    if [ "$1" = stubslots ]; then
        (cd "$d" && XVLTGT=$d versus "ut_compile, $1 $2 elements" "g++ -fsyntax-only, the program it wrote" -- \
            "$ut" t.ptu out -- g++ -std=c++17 -fsyntax-only -I "$d/lib" out.cc)
        printf '%-52s %7d bytes of records\n' "  out.tdc" "$(wc -c <"$d/out.tdc")"
        # the peak of ut_compile alone, without its peer
        cd "$d" && XVLTGT=$d measure "  ut_compile again, for its peak" "$ut" t.ptu out
        cd "$here" && stub_peaks+=("$last_rss")
    else
        (cd "$d" && XVLTGT=$d versus "ut_compile, $1 $2 values" "gcc -fsyntax-only, same size" -- \
            "$ut" t.ptu out -- gcc -fsyntax-only -x c peer.c -o /dev/null)
    fi
    rm -rf "$d"
}
if [ -x "$ut" ]; then
    # Empty elements state and call nothing: the peak memory stays where it
    # is whatever their number. The model's records of the values each
    # element checks (the temporary types of their analysis) are handed out
    # again once released; they took 0.22 MB an element before (Release
    # build, peak 25, 51 and 158 MB at 40, 160 and 640 elements), 16 MB at
    # each of the three sizes since.
    stub_peaks=()
    for n in 40 160 640; do ut_versus stubslots $n; done
    [ ${#stub_peaks[@]} -eq 3 ] && printf '%-52s %7.2f x 4x/1x  %7.2f x 16x/4x\n' "  peak growth, stubslots" \
        "$(echo "scale=2; ${stub_peaks[1]} / ${stub_peaks[0]}" | bc)" "$(echo "scale=2; ${stub_peaks[2]} / ${stub_peaks[1]}" | bc)"
    for n in 10000 40000 160000; do ut_versus initin $n; done
    for n in 2500 10000 40000; do ut_versus rangelist $n; done
fi
checker_versus() {   # KIND N [-CPP]: with -CPP, quorlint -CPP beside clang-19 -x c++
    local d="$work/q/src/$1_$2" cpp=${3:-} language="-std=gnu17"
    [ -n "$cpp" ] && language="-x c++"
    gen "$1" "$2" "$d"
    (cd "$d" && versus "quorlint $cpp, $1 $2" "clang-19 $language -fsyntax-only" -- "$stage/bin/quorlint" peer.c out.res def.h opp.opp $cpp \
        -- bash -c "ulimit -s 1048576; exec clang-19 $language -fsyntax-only peer.c")
    if [ -x "$work/timer" ] &&
        (cd "$d" && "$work/timer" "$checker_rounds" quorlint -- "$stage/bin/quorlint" peer.c out.res def.h opp.opp $cpp \
            -- clang -- /bin/bash -c "ulimit -s 1048576; exec clang-19 $language -fsyntax-only peer.c") >"$work/medians"; then
        # columns: name, then the medians of wall time, processor time and task clock (ms)
        awk -v rounds="$checker_rounds" '$1 == "quorlint" { q = $3 } $1 == "clang" { c = $3 }
            END { printf "  medians of %d rounds %21.0f ms cpu %7.0f ms clang %5.2f x cpu\n", rounds, q, c, q / c }' "$work/medians"
    fi
    rm -rf "$d"
}
erroneous_versus() {   # KIND N: both programs end with their error status, taken as done
    local d="$work/q/src/$1_$2"
    gen "$1" "$2" "$d"
    printf -- '--gcc\n--error_limit=0\n' >"$work/q/tgt/ana/unlimited.opp"
    local q="'$stage/bin/quorlint' peer.c out.res def.h unlimited.opp; true"
    local c="ulimit -s 1048576; clang-19 -std=gnu17 -ferror-limit=0 -fsyntax-only peer.c; true"
    (cd "$d" && versus "quorlint, $1 $2" "clang-19 -std=gnu17 -fsyntax-only" -- bash -c "$q" -- bash -c "$c")
    [ "$1" = undeclared ] && (cd "$d" && measure "  clang-19 without its limit of corrections" \
        bash -c "clang-19 -std=gnu17 -ferror-limit=0 -fspell-checking-limit=0 -fsyntax-only peer.c; true")
    if [ -x "$work/timer" ] &&
        (cd "$d" && "$work/timer" "$checker_rounds" quorlint -- /bin/bash -c "$q" -- clang -- /bin/bash -c "$c") >"$work/medians"; then
        awk -v rounds="$checker_rounds" '$1 == "quorlint" { q = $3 } $1 == "clang" { c = $3 }
            END { printf "  medians of %d rounds %21.0f ms cpu %7.0f ms clang %5.2f x cpu\n", rounds, q, c, q / c }' "$work/medians"
    fi
    rm -rf "$d"
}
if have clang-19; then
    for kind in elseif nestedif; do for n in 5000 10000 20000; do checker_versus $kind $n; done; done
    for kind in casts conditionals; do for n in 10000 20000 40000; do checker_versus $kind $n; done; done
    # labels (and labels each with a goto) that share one line; a chain of
    # typedefs one to a line, as C and as C++. With a goto after each label
    # every label starts code that cannot be reached: quorlint has Clang
    # look for it (-Wunreachable-code, which the peer's run does not ask
    # for), and Clang's search clears a mark for every block of the
    # function at each such start, a cost that grows with the square of the
    # labels (the clearing alone: 15 % of quorlint's instructions at 40,000
    # labels, 8 % at 20,000, yet a cheap kind of instruction). Medians of 9
    # interleaved rounds, labels with a goto: 1.96, 2.47 and 3.13 times
    # clang's processor time at 10,000, 20,000 and 40,000; each pair gives
    # four reports (clang's run writes none). A build that does not ask
    # Clang for the search at all (an experiment, its reports lost) takes
    # 1.81, 2.20 and 2.73 times: the search is about a tenth of quorlint's
    # time at 40,000. An empty file costs both programs the same; past it
    # quorlint spends about 5 us a label against clang's 0.9, most of it
    # in the replay and the checks of the label, its goto and its reports.
    # On this machine a page of fresh memory costs far more than the
    # instructions that fill it: the diagnostics Clang raises (one for each
    # unreachable label) were kept as whole records (about 180 bytes with
    # their text, moved at each doubling of their list) until the replay;
    # they are now kept in 40 bytes each, in blocks that never move, every
    # text once. Medians of 9 interleaved rounds, the build before and the
    # one after beside clang in the same rounds (a machine loaded by other
    # builds, load about 36): 1.64 -> 1.48, 1.73 -> 1.66 and 2.27 -> 1.84
    # times clang at 10,000, 20,000 and 40,000 (peak 124 -> 119 MB and 14 %
    # fewer page faults at 40,000). On a quiet machine (load under 4),
    # medians of 9 interleaved rounds of the Release build: 1.31, 1.52 and
    # 1.64 times clang (208, 284 and 381 ms against 158, 187 and 232)
    for kind in labels gotos; do for n in 10000 20000 40000; do checker_versus $kind $n; done; done
    for n in 5000 10000 20000; do checker_versus typedefs $n; checker_versus typedefs $n -CPP; done
    # a body whose every line names another undeclared name, without error
    # limits: no spelling correction (a search of all the unit's names) is
    # tried for any of them; Clang without its limit of corrections beside
    for n in 5000 10000 20000; do erroneous_versus undeclared $n; done
    # nested prefix '--' on a constant (a Clang error at the innermost, two
    # reports at each operator): each modification's operand is followed
    # down its chain of first operands to the variable it modifies, once
    # for the whole chain, not once for each of its operators. Medians of 5
    # interleaved rounds of the Release build (load about 12): 140, 251 and
    # 525 ms at 24,000, 48,000 and 96,000 operators, 0.82 to 0.98 times
    # clang; the walk down the chain at every operator took 507 and 1,914 ms
    # at 12,000 and 24,000 (5.4 and 11.2 times clang)
    for n in 24000 48000 96000; do erroneous_versus decrements $n; done
fi
