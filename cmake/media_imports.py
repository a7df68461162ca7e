"""What the media modules call in the program.

nm OUT_LIST OUT_RSP --modules MODULE... --archives ARCHIVE...

Writes the linker's dynamic list of the program's symbols the modules leave
undefined (the program exports those alone), and a response file that keeps
each of them in the link (-u), so a module never meets a symbol the program
happened not to pull out of its archives.
"""
import subprocess
import sys


def names(nm, path, *flags):
    out = subprocess.run([nm, *flags, "--format=posix", path], check=True, capture_output=True, text=True).stdout
    found = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue
        found.add(parts[0].split("@")[0])
    return found


def main(argv):
    nm, out_list, out_rsp = argv[1:4]
    rest = argv[4:]
    modules = rest[rest.index("--modules") + 1:rest.index("--archives")]
    archives = rest[rest.index("--archives") + 1:]
    wanted = set()
    for module in modules:
        wanted |= names(nm, module, "-D", "--undefined-only")
    defined = set()
    for archive in archives:
        defined |= names(nm, archive, "--defined-only", "--extern-only")
    own = sorted(wanted & defined)
    with open(out_list, "w") as f:
        f.write("{\n")
        for name in own:
            f.write(f"  {name};\n")
        f.write("};\n")
    with open(out_rsp, "w") as f:
        for name in own:
            f.write(f"-Wl,--undefined={name}\n")


if __name__ == "__main__":
    main(sys.argv)
