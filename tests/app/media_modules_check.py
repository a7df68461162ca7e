"""The program and its media modules fit together, as installed beside it.

media_modules_check.py PROGRAM MODULE...

1. Every symbol a module leaves for the program to give is one the program
   exports (ldd -r lists what neither the module's libraries nor the system
   give; each must be in the program's dynamic symbols).
2. The program, started as a user starts it (its own folder, a fresh
   profile, no service reachable), loads the toolkit media module once its
   first frame is up, and says so; a module it cannot load would be logged.
"""
import os
import re
import subprocess
import sys
import tempfile
import time


def exported(program):
    out = subprocess.run(["nm", "-D", "--defined-only", "--format=posix", program],
                         check=True, capture_output=True, text=True).stdout
    return {line.split()[0].split("@")[0] for line in out.splitlines() if line.strip()}


def left_for_program(module):
    out = subprocess.run(["ldd", "-r", module], capture_output=True, text=True)
    return set(re.findall(r"undefined symbol: (\S+)", out.stdout + out.stderr))


def main(argv):
    program, modules = argv[1], argv[2:]
    given = exported(program)
    failures = []
    for module in modules:
        needed = left_for_program(module)
        if not needed:
            failures.append(f"{module}: calls nothing in the program; the check would prove nothing")
        missing = sorted(needed - given)
        if missing:
            failures.append(f"{module}: the program does not export {', '.join(missing[:10])}")

    with tempfile.TemporaryDirectory() as scratch:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": scratch, "LANG": "C.UTF-8",
               "XDG_CONFIG_HOME": os.path.join(scratch, "config"), "XDG_DATA_HOME": os.path.join(scratch, "data"),
               "XDG_CACHE_HOME": os.path.join(scratch, "cache"), "XDG_RUNTIME_DIR": scratch,
               "QT_QPA_PLATFORM": "offscreen"}
        closed = "http://127.0.0.1:9"
        client = subprocess.Popen([program, "--api-base", closed, "--files-base", closed, "--web-base", closed],
                                  env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = []
        loaded = False
        deadline = time.monotonic() + 60
        os.set_blocking(client.stdout.fileno(), False)
        while time.monotonic() < deadline and client.poll() is None:
            chunk = client.stdout.readline()
            if not chunk:
                time.sleep(0.05)
                continue
            lines.append(chunk.rstrip())
            if "media module loaded: libtavrune_media.so" in chunk:
                loaded = True
                break
            if "media module" in chunk and "not loaded" in chunk:
                break
        client.kill()
        client.wait()
        if not loaded:
            failures.append("the program did not load its media module:\n  " + "\n  ".join(lines[-20:]))

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
