#!/usr/bin/env python3
"""Mutation rounds over the recorded runs of the script compilers.

Each round takes a recorded case of tests/promise/cases/<family>/ (its
arguments, environment and input files), mutates its script a few times
(lines dropped, repeated, swapped or taken from another case, numbers and
names replaced, punctuation dropped or repeated), runs the program on it and
judges the run:
  - a signal, status 9, or a sanitizer report is a finding;
  - a run ending with 0 or 3 must write sources that compile: each one is
    compiled as tests/promise does (g++ -std=c++17 / gcc -std=c99, -Wall
    -fsyntax-only, -I tests/runtime), and a diagnostic is a finding.
Findings are kept under OUT (default fuzz-findings in the current folder),
at most three per distinct first message, each with its script, the case it
came from and the messages. Scratch folders are removed after each round;
every file a program writes is bounded by the file-size limit.

  fuzz/run-script-fuzz.py [--build build-test] [--minutes 25] [--jobs 2]
                          [--seed N] [--families velkan_cpp,velkan,ut_compile,ut_compile_c]
                          [--out DIR]
"""
import argparse
import hashlib
import multiprocessing
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CASES = os.path.join(ROOT, "tests", "promise", "cases")
RUNTIME = os.path.join(ROOT, "tests", "runtime")
FILE_LIMIT = 64 * 1024 * 1024      # bytes a program may write to one file
RUN_SECONDS = 30
C_FAMILIES = ("velkan", "ut_compile_c")


sys.path.insert(0, os.path.join(ROOT, "tests", "promise"))
import case_file  # noqa: E402


def read_case(path):
    # the mutations work on texts: files as latin-1, every byte kept
    case = case_file.read_case(path)
    case["files"] = {name: data.decode("latin-1") for name, data in case["files"].items()}
    return case


def script_name(case):
    for a in case["args"]:
        if a in case["files"] and a.lower().endswith((".pts", ".ptu")):
            return a
    return None


NUMBERS = ["0", "-1", "1", "08", "0x7fffffff", "2147483647", "2147483648", "-2147483649", "4294967296",
           "99999999999999999999", "1e30", "-1e30", "0.5", "'a'", "\"\""]
PUNCT = ",()[]{}=<>.;:\"'"
IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
NUMBER = re.compile(r"(?<![A-Za-z_0-9])-?[0-9][0-9.eExX]*")


def native(line):
    # '#' lines of both script kinds and the scenario scripts' '@' statements
    return line.lstrip().startswith(("#", "@"))


def mutate(text, donors, rng):
    # The script's native lines ('#', and '@' in scenarios) are moved or dropped, never
    # edited or repeated: a fault of its own native code is no finding.
    lines = text.split("\n")
    for _ in range(rng.randint(1, 3)):
        if not lines:
            lines = [""]
        k = rng.randrange(len(lines))
        op = rng.randrange(9)
        if native(lines[k]) and op not in (0, 2):
            continue
        if op == 0 and len(lines) > 1:
            del lines[k]
        elif op == 1:
            lines.insert(k, lines[k])
        elif op == 2 and k + 1 < len(lines) and not native(lines[k + 1]):
            lines[k], lines[k + 1] = lines[k + 1], lines[k]
        elif op == 3 and donors:
            lines.insert(k, rng.choice(donors))
        elif op == 4:
            spots = list(NUMBER.finditer(lines[k]))
            if spots:
                m = rng.choice(spots)
                lines[k] = lines[k][:m.start()] + rng.choice(NUMBERS) + lines[k][m.end():]
        elif op == 5:
            spots = list(IDENT.finditer(lines[k]))
            names = IDENT.findall(text)
            if spots and names:
                m = rng.choice(spots)
                other = rng.choice(names + ["nosuch", "zz"])
                lines[k] = lines[k][:m.start()] + other + lines[k][m.end():]
        elif op == 6:
            spots = [i for i, c in enumerate(lines[k]) if c in PUNCT]
            if spots:
                i = rng.choice(spots)
                lines[k] = lines[k][:i] + (lines[k][i] * 2 if rng.random() < 0.5 else "") + lines[k][i + 1:]
        elif op == 7 and donors:
            other = rng.choice(donors)
            lines[k] = lines[k][:len(lines[k]) // 2] + other[len(other) // 2:]
        elif op == 8 and len(lines) > 2:
            j = rng.randrange(len(lines))
            lines.insert(j, lines[k])
    return "\n".join(lines)


def limit_files():
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_LIMIT, FILE_LIMIT))
    os.setsid()


def program_of(build, family):
    if family.startswith("ut_compile"):
        return os.path.join(build, "tests-bin", "ut_compile")
    return os.path.join(build, "stage", "bin", family)


def first_message(text):
    for line in text.splitlines():
        if "error" in line or "warning" in line or "ERROR" in line or "runtime error" in line:
            line = re.sub(r"^.*?: (error|warning)", r"\1", line)
            line = re.sub(r"'[^']*'", "'X'", line)
            line = re.sub(r"[0-9]+", "N", line)
            return line.strip()[:160]
    return text.strip().splitlines()[0][:160] if text.strip() else "no message"


def play(job):
    build, case_path, seed, donors_of = job
    rng = random.Random(seed)
    case = read_case(case_path)
    family = case["family"]
    name = script_name(case)
    if not name:
        return None
    script = mutate(case["files"][name], donors_of.get(family, []), rng)
    work = tempfile.mkdtemp(prefix="scriptfuzz.")
    try:
        given = dict(case["files"])
        given[name] = script
        for fname, content in given.items():
            path = os.path.join(work, fname)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(content.encode("latin-1"))
        expand = lambda t: t.replace("@DIR@", work).replace("@SRC@", ROOT)
        for fname, target in case["links"].items():
            path = os.path.join(work, fname)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if not os.path.lexists(path):
                os.symlink(expand(target), path)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "RAREZIZED": os.path.join(build, "stage"),
               "ASAN_OPTIONS": "detect_leaks=0"}
        for k, v in case["env"].items():
            env[k] = expand(v)
        args = [program_of(build, family)] + [expand(a) for a in case["args"]]
        with open(os.path.join(work, ".stderr"), "wb") as err:
            try:
                p = subprocess.run(args, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err,
                                   timeout=RUN_SECONDS, preexec_fn=limit_files)
                status = p.returncode
            except subprocess.TimeoutExpired:
                status = "timeout"
            except OSError:
                return None   # the program is being rebuilt: no verdict
        messages = open(os.path.join(work, ".stderr"), "rb").read(200000).decode("latin-1")
        finding = None
        if status == "timeout":
            finding = ("timeout", "run longer than %d s" % RUN_SECONDS)
        elif isinstance(status, int) and (status < 0 or status == 9 or "Sanitizer" in messages or
                                          "runtime error:" in messages):
            finding = ("status %s" % status, messages[-4000:])
        elif status in (0, 3):
            c = family in C_FAMILIES
            exts = (".c",) if c else (".cc", ".cpp", ".cxx", ".C")
            outputs = []
            for dirpath, _, names in os.walk(work):
                for n in names:
                    path = os.path.join(dirpath, n)
                    rel = os.path.relpath(path, work)
                    if os.path.islink(path) or not n.endswith(exts):
                        continue
                    if rel in given and open(path, "rb").read().decode("latin-1") == given[rel]:
                        continue
                    outputs.append(path)
            if outputs:
                # the outputs name the case's headers in quotes; a case's own
                # stand-in for a system header (stdint.h) must not hide the
                # one the run time's <cstdint> includes
                folders = sorted({os.path.dirname(os.path.join(work, n)) for n in given if n.endswith(".h")} |
                                 {work})
                cmd = (["gcc", "-std=c99"] if c else ["g++", "-std=c++17"]) + \
                    ["-Wall", "-fsyntax-only", "-fdiagnostics-color=never", "-I", RUNTIME] + \
                    [x for f in folders for x in ("-iquote" if f == work else "-I", f)] + outputs
                try:
                    r = subprocess.run(cmd, cwd=work, capture_output=True, timeout=120, preexec_fn=limit_files)
                    diag = r.stderr.decode("latin-1")[:20000]
                    if r.returncode != 0 or diag.strip():
                        finding = ("compile, status %s" % status, diag)
                except subprocess.TimeoutExpired:
                    pass
        if not finding:
            return None
        return {"family": family, "case": os.path.basename(case_path), "script_name": name, "script": script,
                "kind": finding[0], "text": finding[1], "messages": messages[-3000:],
                "signature": family + " " + finding[0] + ": " + first_message(finding[1])}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-test"))
    ap.add_argument("--minutes", type=float, default=25)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--families", default="velkan_cpp,velkan,ut_compile,ut_compile_c")
    ap.add_argument("--out", default="fuzz-findings")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    families = a.families.split(",")
    cases = []
    donors = {}
    for f in families:
        folder = os.path.join(CASES, f)
        for n in sorted(os.listdir(folder)):
            if n.endswith(".case"):
                path = os.path.join(folder, n)
                cases.append(path)
                c = read_case(path)
                s = script_name(c)
                if s:
                    donors.setdefault(f, []).extend(l for l in c["files"][s].split("\n")
                                                    if l.strip() and not native(l))
    for f in donors:
        donors[f] = sorted(set(donors[f]))
    os.makedirs(a.out, exist_ok=True)
    rng = random.Random(a.seed)
    deadline = time.time() + a.minutes * 60
    kept = {}
    runs = 0

    def jobs():
        while time.time() < deadline:
            yield (build, rng.choice(cases), rng.getrandbits(48), donors)

    with multiprocessing.Pool(a.jobs) as pool:
        for result in pool.imap_unordered(play, jobs()):
            runs += 1
            if not result:
                continue
            sig = result["signature"]
            count = kept.get(sig, 0)
            kept[sig] = count + 1
            if count >= 3:
                continue
            tag = hashlib.sha1(sig.encode()).hexdigest()[:10]
            with open(os.path.join(a.out, "%s-%d.txt" % (tag, count)), "w", encoding="latin-1") as out:
                out.write("signature: %s\nfamily: %s\ncase: %s\nkind: %s\n--- script %s\n%s\n--- finding\n%s\n"
                          "--- program messages\n%s\n" % (sig, result["family"], result["case"], result["kind"],
                                                        result["script_name"], result["script"], result["text"],
                                                        result["messages"]))
    print("%d runs, %d distinct findings" % (runs, len(kept)))
    for sig, n in sorted(kept.items(), key=lambda x: -x[1]):
        print("%5d  %s" % (n, sig))


if __name__ == "__main__":
    main()
