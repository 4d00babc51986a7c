"""Reader of the recorded run cases of tests/promise/cases.

A case is a text of lines `program FAMILY`, `arg TEXT`, `env NAME=TEXT`,
`link NAME TARGET` and `file NAME SIZE` (then SIZE bytes of the file and a
line end); backslashes escape line ends (`\\n`), the byte 1 (`\\1`) and
themselves. Shared by the scripts that replay the cases.
"""


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append("\n" if n == "n" else "\x01" if n == "1" else n)
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_case(path):
    """The case at path: its family, arguments, environment, links and the
    files of the run folder (name to bytes)."""
    data = open(path, "rb").read()
    case = {"args": [], "env": {}, "links": {}, "files": {}, "family": ""}
    at = 0
    while at < len(data):
        end = data.find(b"\n", at)
        if end < 0:
            break
        line = data[at:end].decode("utf-8", "surrogateescape")
        at = end + 1
        word, _, rest = line.partition(" ")
        if word == "program":
            case["family"] = rest
        elif word == "arg":
            case["args"].append(unescape(rest))
        elif word == "env":
            name, _, value = rest.partition("=")
            case["env"][name] = unescape(value)
        elif word == "link":
            name, _, target = rest.partition(" ")
            case["links"][unescape(name)] = unescape(target)
        elif word == "file":
            name, _, size = rest.rpartition(" ")
            size = int(size)
            case["files"][unescape(name)] = data[at:at + size]
            at += size + 1
    return case
