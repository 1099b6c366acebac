"""Set-up's package step while another program holds the package manager's lock: it waits,
saying so, and installs once the lock is free; past its limit it installs nothing."""
import fcntl
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))

# The package step with a lock file of its own, one package missing, and apt-get and the
# user id stood in for, so that nothing is installed and no real lock is touched.
STEP = """
set -euo pipefail
. scripts/prepare.sh
APT_LOCKS=("$LOCK")
missing_packages() { echo some-package; }
id() { echo 0; }
apt-get() { echo "apt-get at $(date +%s.%N): $*"; }
install_packages
"""


def procname():
    with open("/proc/self/comm") as f:
        return f.read().strip()


def step(lock, hold_for, wait_limit):
    """The step's output and exit code, with `lock` held for `hold_for` seconds."""
    fd = os.open(lock, os.O_RDWR | os.O_CREAT)
    fcntl.lockf(fd, fcntl.LOCK_EX)
    released = []
    timer = threading.Timer(hold_for, lambda: (released.append(time.time()), os.close(fd)))
    timer.start()
    try:
        env = dict(os.environ, LOCK=lock, DRAVOLIN_APT_LOCK_WAIT=str(wait_limit))
        r = subprocess.run(["bash", "-c", STEP], cwd=ROOT, env=env, capture_output=True, text=True, timeout=120)
    finally:
        timer.join()
    return r.stdout + r.stderr, r.returncode, released[0]


class PackageLock(unittest.TestCase):
    def test_a_held_lock_is_waited_for_and_then_the_packages_are_installed(self):
        with tempfile.TemporaryDirectory() as folder:
            out, code, released = step(os.path.join(folder, "lock-frontend"), 3, 600)
        self.assertEqual(code, 0, out)
        self.assertIn(f"The package manager is busy: {procname()} (process {os.getpid()}) holds its lock", out)
        self.assertIn("The package manager is free again after", out)
        calls = [line for line in out.splitlines() if line.startswith("apt-get at ")]
        self.assertEqual(len(calls), 2, out)
        for call in calls:
            self.assertGreaterEqual(float(call.split()[2].rstrip(":")), released, call)
        self.assertIn("-o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends some-package", calls[1])

    def test_a_lock_held_past_the_limit_installs_nothing_and_says_what_to_do(self):
        with tempfile.TemporaryDirectory() as folder:
            out, code, _ = step(os.path.join(folder, "lock-frontend"), 12, 5)
        self.assertEqual(code, 1, out)
        self.assertIn("still busy after 5 s", out)
        self.assertIn("Let it finish (or stop it), then run this again.", out)
        self.assertNotIn("apt-get at ", out)


if __name__ == "__main__":
    unittest.main()
