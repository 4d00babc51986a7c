#!/usr/bin/env python3
"""Runs kandrel over the GNAT run-time sources (adainclude) and compares, file
by file, the units and kinds it lists with the unit lines of the compiler's
own .ali files (adalib): "%s" is a unit declaration, "%b" a body.

Usage: gnat_compare.py <kandrel> <stage dir> [<adainclude> <adalib>]
Exit status 0 when every file that kandrel parsed without a warning agrees;
77 (skipped) when no GNAT run time is installed."""
import glob
import os
import re
import subprocess
import sys
import tempfile


def find_runtime():
    for inc in sorted(glob.glob('/usr/lib/gcc/*/*/adainclude'), reverse=True):
        lib = os.path.join(os.path.dirname(inc), 'adalib')
        if os.path.isdir(lib):
            return inc, lib
    return None, None


def main():
    kandrel, stage = sys.argv[1], sys.argv[2]
    inc, lib = (sys.argv[3], sys.argv[4]) if len(sys.argv) > 4 else find_runtime()
    if not inc:
        print('no GNAT run time found')
        return 77
    inc = os.path.realpath(inc)
    with tempfile.TemporaryDirectory() as tmp:
        link = os.path.join(tmp, 'runtime.lnk')
        env = dict(os.environ, RAREZIZED=stage)
        run = subprocess.run([kandrel, '-s', link, inc], env=env, capture_output=True)
        if run.returncode != 0:
            print('kandrel failed with status', run.returncode)
            print(run.stderr.decode(errors='replace'))
            return 1
        text = open(link, 'rb').read().decode('latin-1')
    warned = set()
    errors = {}
    for line in run.stderr.decode('latin-1').splitlines():
        m = re.match(r'^(.*?):(\d+):(\d+): Warning', line)
        if m:
            warned.add(m.group(1))
            errors.setdefault(m.group(1), line)
    listed = {}
    current = None
    for line in text.splitlines():
        if line.startswith('--file-info:'):
            path = line[len('--file-info:'):].rsplit(':', 1)[0]
            current = os.path.basename(path)
            listed[current] = set()
            continue
        m = re.match(r'^"(.*)" (\S+) (SPEC|BODY|PROC)$', line)
        if m and current is not None:
            listed[current].add((m.group(2).lower(), 's' if m.group(3) == 'SPEC' else 'b'))
    expected = {}
    for ali in glob.glob(os.path.join(lib, '*.ali')):
        for line in open(ali, encoding='latin-1'):
            if line.startswith('U '):
                fields = line.split()
                name, kind = fields[1].rsplit('%', 1)
                expected.setdefault(fields[2], set()).add((name, kind))
    # GNAT lists an instantiation (package I is new G) as a declaration
    # and a body, both from the same file; the link file lists its SPEC.
    for file, units in expected.items():
        for name, kind in list(units):
            if kind == 's' and (name, 'b') in units:
                units.discard((name, 'b'))
    compared = matched = 0
    clean_mismatch = []
    warned_mismatch = []
    for file in sorted(expected):
        if file not in listed:
            continue
        compared += 1
        if listed[file] == expected[file]:
            matched += 1
        elif file in warned:
            warned_mismatch.append(file)
        else:
            clean_mismatch.append(file)
    units = sum(len(v) for f, v in expected.items() if f in listed)
    units_ok = sum(len(listed[f] & v) for f, v in expected.items() if f in listed)
    print(f'files listed by kandrel: {len(listed)}, with a warning: {len(warned)}')
    print(f'files compared: {compared}, agreeing: {matched}')
    print(f'units in .ali files: {units}, matched: {units_ok}')
    print(f'mismatches after a warning: {len(warned_mismatch)}')
    for file in warned_mismatch if os.environ.get('GNAT_COMPARE_VERBOSE') else []:
        print('  ', errors[file], sorted(listed[file]), sorted(expected[file]))
    print(f'mismatches without a warning: {len(clean_mismatch)}')
    for file in clean_mismatch:
        print('  ', file, 'kandrel:', sorted(listed[file]), 'ali:', sorted(expected[file]))
    return 1 if clean_mismatch else 0


if __name__ == '__main__':
    sys.exit(main())
