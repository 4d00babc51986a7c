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

# Runs "$@" once; prints the wall time, the CPU time and the peak memory.
measure() {
    local label=$1; shift
    /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" >/dev/null 2>"$work/err"
    local wall user sys rss
    read -r wall user sys rss < <(tail -n 1 "$work/time")
    printf '%-52s %7.2f s wall  %7.2f s cpu  %9d kB peak\n' "$label" "$wall" "$(echo "$user + $sys" | bc)" "$rss"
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
