#!/bin/sh
# Plays every recorded run of tests/promise/cases with two builds and
# compares what the runs wrote: each file left in the run's folder, the
# standard output and error and the exit status. Dates, times, process ids
# (and the temporary file names and random initial values a run draws) are
# masked, and the two build folders' paths stand as <BUILD>.
#
#   scripts/compare-outputs.sh [-j N] [-k DIR] OLD_BUILD NEW_BUILD
#
# OLD_BUILD and NEW_BUILD are build folders holding stage/bin/velkan_cpp,
# stage/bin/velkan and tests-bin/ut_compile (e.g. /work/main/build-test and
# build-test). Both play the runs in the same scratch folder, one after the
# other, so that paths written into outputs are the same; the recorded
# source-tree marker stands for this checkout. -j runs N cases at a time
# (default 3); -k keeps the played outputs in DIR (DIR/old, DIR/new) instead
# of a temporary folder removed at the end.
# Prints the differing files with a few lines of each difference and ends
# with status 0 when every output is the same, 1 when some differ, 2 on a
# usage fault or a program missing from a build.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
jobs=3
keep=
while [ $# -gt 0 ]; do
    case $1 in
    -j) jobs=$2; shift 2 ;;
    -k) keep=$2; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ]; then
    echo "usage: scripts/compare-outputs.sh [-j N] [-k DIR] OLD_BUILD NEW_BUILD" >&2
    exit 2
fi
exec python3 - "$root" "$jobs" "$keep" "$1" "$2" <<'PY'
import concurrent.futures, difflib, os, re, resource, shutil, subprocess, sys, tempfile

root, jobs, keep, old_build, new_build = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
cases_dir = os.path.join(root, "tests", "promise", "cases")
builds = {"old": os.path.realpath(old_build), "new": os.path.realpath(new_build)}

def programs(build):
    return {"velkan_cpp": os.path.join(build, "stage", "bin", "velkan_cpp"),
            "velkan": os.path.join(build, "stage", "bin", "velkan"),
            "ut_compile": os.path.join(build, "tests-bin", "ut_compile"),
            "ut_compile_c": os.path.join(build, "tests-bin", "ut_compile")}

for side, build in builds.items():
    for name, path in programs(build).items():
        if not os.access(path, os.X_OK):
            print("compare-outputs: %s is not built (%s build %s)" % (path, side, build), file=sys.stderr)
            sys.exit(2)

sys.path.insert(0, os.path.join(root, "tests", "promise"))
from case_file import read_case

def expand(text, folder):
    return text.replace("@DIR@", folder).replace("@SRC@", root)

def cap_file_size():
    # a run that writes without bound stops at 2 GiB per file
    resource.setrlimit(resource.RLIMIT_FSIZE, (2 << 30, resource.RLIM_INFINITY))

def play(side, family, case_file, play_root, out_root):
    case = read_case(os.path.join(cases_dir, family, case_file))
    folder = os.path.join(play_root, family, case_file[:-5])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, content in case["files"].items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
    for name, target in case["links"].items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink(expand(target, folder), path)
    env = dict(os.environ)
    env["RAREZIZED"] = os.path.join(builds[side], "stage")
    for name, value in case["env"].items():
        if value == "\x01unset":
            env.pop(name, None)
        else:
            env[name] = expand(value, folder)
    args = [programs(builds[side])[family]] + [expand(a, folder) for a in case["args"]]
    try:
        r = subprocess.run(args, cwd=folder, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=300, preexec_fn=cap_file_size)
        status, out, err = str(r.returncode), r.stdout, r.stderr
    except subprocess.TimeoutExpired as e:
        status, out, err = "timeout", e.stdout or b"", e.stderr or b""
    target = os.path.join(out_root, family, case_file[:-5])
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(folder, os.path.join(target, "dir"), symlinks=True)
    shutil.rmtree(folder, ignore_errors=True)
    for name, content in (("status", status.encode()), ("stdout", out), ("stderr", err)):
        with open(os.path.join(target, name), "wb") as f:
            f.write(content)

work = keep or tempfile.mkdtemp(prefix="compare-outputs.")
play_root = tempfile.mkdtemp(prefix="compare-play.")
cases = [(family, c) for family in sorted(os.listdir(cases_dir))
         for c in sorted(os.listdir(os.path.join(cases_dir, family))) if c.endswith(".case")]
try:
    for side in ("old", "new"):
        out_root = os.path.join(work, side)
        shutil.rmtree(out_root, ignore_errors=True)
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for f in [pool.submit(play, side, fam, c, play_root, out_root) for fam, c in cases]:
                f.result()
        print("compare-outputs: %s: %d cases played with %s" % (side, len(cases), builds[side]), file=sys.stderr)

    months = "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec"
    masks = [
        (re.compile(r"\d{4}-\d\d-\d\d([T ]\d\d:\d\d(:\d\d(\.\d+)?)?)?"), "<date>"),
        (re.compile(r"\b\d{1,2}:\d\d:\d\d\b"), "<time>"),
        (re.compile(r"\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun),? +(%s) +\d{1,2}\b" % months), "<day>"),
        (re.compile(r"\b\d{1,2}[-/ ](%s)[-/ ]\d{2,4}\b" % months), "<day>"),
        (re.compile(r"\b(%s) +\d{1,2},? +\d{4}\b" % months), "<day>"),
        (re.compile(r"\b\d\d/\d\d/\d\d(\d\d)?\b"), "<day>"),
    ]
    # lines known to carry a process id or a sum over the run
    pid_lines = [
        (re.compile(r'^(initrio ")[^"]*(.*)$'), r"\1<date pid>\2"),
        (re.compile(r'^(ORLIM Tarnel .*)"[^"]*"$'), r'\1"<date pid>"'),
        (re.compile(r"^ID .*$"), "ID <sum> <id>"),
        (re.compile(r"^H1 .*$"), "H1 <date>"),
        # the run's date with its year and process id after it
        (re.compile(r"<day> <time> \d{4}( \d+)?"), "<date pid>"),
        # names of temporary files made from the process id
        (re.compile(r"\bfile[A-Za-z0-9]{6}_\d+"), "file<tmp>"),
        # a script file's identity and the run's date and process id sum
        (re.compile(r"(notify_tsf \(.*?)\b\d+, -?\d+\);"), r"\1<id>, <date pid>);"),
        # random initial values drawn at each run
        (re.compile(r"^(\w+ rand\d+\[\] = \{).*(\};)$"), r"\1<random>\2"),
    ]

    def masked(data, side):
        text = data.decode("utf-8", "surrogateescape")
        # the longer path first: one build folder's path may begin with
        # the other's (build and build-rel)
        for b in sorted(builds.values(), key=len, reverse=True):
            text = text.replace(b, "<BUILD>")
        lines = []
        for line in text.split("\n"):
            for rx, rep in masks:
                line = rx.sub(rep, line)
            for rx, rep in pid_lines:
                line = rx.sub(rep, line)
            lines.append(line)
        return lines

    def listing(top):
        names = set()
        for base, dirs, files in os.walk(top):
            for n in dirs + files:
                p = os.path.join(base, n)
                if os.path.islink(p) or os.path.isfile(p):
                    names.add(os.path.relpath(p, top))
        return names

    old_root, new_root = os.path.join(work, "old"), os.path.join(work, "new")
    old_names, new_names = listing(old_root), listing(new_root)
    differing = 0
    for name in sorted(old_names ^ new_names):
        differing += 1
        print("only in %s: %s" % ("old" if name in old_names else "new", name))
    compared = 0
    for name in sorted(old_names & new_names):
        a, b = os.path.join(old_root, name), os.path.join(new_root, name)
        if os.path.islink(a) or os.path.islink(b):
            same = os.path.islink(a) and os.path.islink(b) and os.readlink(a) == os.readlink(b)
            diff = [] if same else ["link %s -> %s" % (os.readlink(a) if os.path.islink(a) else "(file)",
                                                      os.readlink(b) if os.path.islink(b) else "(file)")]
        else:
            la, lb = masked(open(a, "rb").read(), "old"), masked(open(b, "rb").read(), "new")
            diff = [] if la == lb else list(difflib.unified_diff(la, lb, "old/" + name, "new/" + name, n=1,
                                                                 lineterm=""))
        compared += 1
        if diff:
            differing += 1
            print("differs: %s" % name)
            for line in diff[:12]:
                print("    " + line)
    print("compare-outputs: %d cases, %d files compared, %d differing" % (len(cases), compared, differing))
    sys.exit(1 if differing else 0)
finally:
    shutil.rmtree(play_root, ignore_errors=True)
    if not keep:
        shutil.rmtree(work, ignore_errors=True)
PY
