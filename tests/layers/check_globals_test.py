"""The globals check on small source trees of its own, and on the project itself."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
SCRIPT = os.path.join(ROOT, "scripts/check_globals.py")

DOC = """# Architecture

## Globals

| Globals | Declared in | Written by | Why global |
|---|---|---|---|
| `gListed`, `current` | `core/a.h`, `core/b.cpp` | start-up | read everywhere |

## Next
| `gNotTheTable` | `core/a.h` | - | - |
"""
LISTED = "inline int gListed = 0;\n"
SEAM = "namespace {\nint* current = nullptr;\n}\n"


def run(files, doc=DOC):
    files = {"docs/ARCHITECTURE.md": doc, "core/a.h": LISTED, "core/b.cpp": SEAM, **files}
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return r.returncode, r.stdout


class CheckGlobals(unittest.TestCase):
    def test_a_mutable_global_not_in_the_table_is_named_by_file_and_line(self):
        cases = [
            ("core/c.h", "#pragma once\ninline std::string gNew;\n", "core/c.h:2: mutable global `gNew`"),
            ("core/c.cpp", "namespace {\n\nlong counter = 0;\n}\n", "core/c.cpp:3: mutable global `counter`"),
            ("core/c.cpp", "namespace core {\nnamespace {\nstd::map<int, std::vector<int>> cache{{1, {}}};\n}\n}\n",
             "core/c.cpp:3: mutable global `cache`"),
            ("core/c.cpp", "static bool shown = false, asked;\n", "core/c.cpp:1: mutable global `asked`"),
            ("core/c.cpp", "QT_BEGIN_NAMESPACE\nclass QWidget;\nQT_END_NAMESPACE\nnamespace ui {\nQWidget* last;\n}\n",
             "core/c.cpp:5: mutable global `last`"),
            ("core/c.cpp", "int gListed = 0;\n", "core/c.cpp:1: mutable global `gListed`"),  # listed for core/a.h
            # A pointer to const data can still be pointed elsewhere.
            ("core/c.cpp", "namespace {\nconst Clock* current = &systemClock;\n}\n", "core/c.cpp:2: mutable global `current`"),
            ("core/c.cpp", "const char *gLast = nullptr;\n", "core/c.cpp:1: mutable global `gLast`"),
            ("core/c.cpp", "const std::vector<const Item*>* gShown;\n", "core/c.cpp:1: mutable global `gShown`"),
            # The statics of a function body are globals behind a function.
            ("core/c.cpp", "std::string& caption() {\n    static std::string text;\n    return text;\n}\n",
             "core/c.cpp:2: mutable global `text`"),
            ("core/c.cpp", "namespace {\nvoid f(int n) {\n    if (n) {\n        static Registry* r = new Registry(n);\n    }\n}\n}\n",
             "core/c.cpp:4: mutable global `r`"),
            ("core/c.cpp", "int f() {\n    thread_local std::vector<Cut> cuts;\n    return 0;\n}\n",
             "core/c.cpp:2: mutable global `cuts`"),
            ("core/c.cpp", "void f() {\n    static thread_local long last = -1, seconds;\n}\n",
             "core/c.cpp:2: mutable global `seconds`"),
            ("core/c.cpp", "void f() {\n    static Lock lock(path, true);\n}\n", "core/c.cpp:2: mutable global `lock`"),
            ("core/c.cpp", "void f() {\n    static std::map<int, int> seen{{1, 2}};\n    g();\n}\n",
             "core/c.cpp:2: mutable global `seen`"),
            ("core/c.cpp", "void f() {\n    g([] { static int calls; });\n}\n",
             "core/c.cpp:2: mutable global `calls`"),
            ("core/c.cpp", "class Box {\npublic:\n    void show() {\n        static const char* shown = nullptr;\n    }\n};\n",
             "core/c.cpp:4: mutable global `shown`"),
            # A static data member is one variable for the whole program: counted where it
            # is defined, in the class when it is inline.
            ("core/c.h", "class Box {\npublic:\n    static inline int counter = 0;\n    void f() { int x = 0; }\n};\n",
             "core/c.h:3: mutable global `counter`"),
            ("core/c.h", "class Box : public QObject {\n    Q_OBJECT\n    inline static Box* last = nullptr;\n};\n",
             "core/c.h:3: mutable global `last`"),
            ("core/c.h", "struct Cache {\n    struct Inner {\n    private:\n        static inline std::map<int, int> seen{{1, 2}};\n"
             "    };\n};\n", "core/c.h:4: mutable global `seen`"),
            ("core/c.h", "struct Cache {\n    static inline thread_local long calls = 0,\n        misses;\n};\n",
             "core/c.h:3: mutable global `misses`"),
            ("core/c.cpp", "std::string Cache::made;\n", "core/c.cpp:1: mutable global `made`"),
        ]
        for path, text, expected in cases:
            with self.subTest(text=text):
                code, out = run({path: text})
                self.assertEqual(code, 1)
                self.assertIn(expected, out)

    def test_constants_functions_members_and_locals_are_not_globals(self):
        text = "\n".join([
            '#include "core/a.h"',
            "#define LIMIT 3",
            "inline constexpr int kMax = 3;",
            'inline const std::string kName = "x;y";',
            "const char* const kTable[] = {\"a\", \"b\"};",
            "const Clock* const kSystem = &systemClock;",
            "Clock* const kFixed = &systemClock;",
            "constexpr const char* kWord = \"w\";",
            "extern char** environ;",
            "using Handler = std::function<void(int)>;",
            "bool read(const std::string& path, const Handler& onLine = {}, int limit = 0);",
            "std::string name(int n) { static const std::string kLast = \"x\"; int local = n; return kLast; }",
            "int twice(int n) { static constexpr int kTwo = 2; const auto f = [](int x) { return x; }; return f(n); }",
            "struct Cache {\n    static std::string made;\n    static Cache& get();\n    struct Inner { static int count; };\n};",
            "struct Record {\n    int count = 0;\n    std::vector<int> items;\n};",
            "class Box {\npublic:\n    static inline constexpr int kMade = 0;\n    static inline const std::string kName{\"b\"};\n"
            "    inline static const char* const kLast = nullptr;\n    static inline int made() { static const int k = 0; return k; }\n};",
            "enum class Kind { A, B };",
            "template <class T> struct Holder { T value; };",
            "Box& Box::operator=(const Box&) = default;",
            "namespace fs = std::filesystem;",
            "auto kSquare = [](int x) { return x * x; };  // a mutable lambda object is still a variable",
        ])
        line = text.count("\n", 0, text.index("auto kSquare")) + 1
        code, out = run({"core/c.cpp": text})
        self.assertEqual([l.split(" is not")[0] for l in out.strip().splitlines()],
                         [f"core/c.cpp:{line}: mutable global `kSquare`"])

    def test_the_table_names_only_what_the_code_declares(self):
        self.assertEqual(run({}), (0, ""))
        code, out = run({"core/b.cpp": "int other = 0;\n"})
        self.assertEqual(code, 1)
        self.assertIn("docs/ARCHITECTURE.md:7: `current` is listed, but no file of its row declares it", out)
        self.assertIn("core/b.cpp is listed, but declares none of its row's globals", out)
        self.assertIn("core/b.cpp:1: mutable global `other`", out)

    def test_tests_benches_and_fuzzers_are_left_out(self):
        for path in ("tests/core/x_test.cpp", "bench/x/main.cpp", "fuzz/x.cpp"):
            self.assertEqual(run({path: "int gState = 0;\n"}), (0, ""))

    def test_a_test_sets_a_scoped_seam_only_through_its_installer(self):
        cases = [
            ("tests/shell/x_test.cpp", "TEST(A, B) {\n    shell::setLogImportHooks({});\n}\n",
             "tests/shell/x_test.cpp:2: a test sets a seam with the bare `setLogImportHooks`"),
            ("tests/logimport/site.h", "struct S {\n    S() {\n        setLogImportHooks (hooks);\n    }\n};\n",
             "tests/logimport/site.h:3: a test sets a seam with the bare `setLogImportHooks`"),
            ("tests/analysis/x_test.cpp", "TEST(A, B) {\n    Stop stop;\n    core::setProgressReports(&stop);\n}\n",
             "tests/analysis/x_test.cpp:3: a test sets a seam with the bare `setProgressReports`"),
            ("tests/support/fake.cpp", "Fake::Fake() { core::setUserInterface(this); }\n",
             "tests/support/fake.cpp:1: a test sets a seam with the bare `setUserInterface`"),
            ("tests/app/x_test.cpp", "TEST(A, B) {\n    f();\n    core::setDialogResponder(nullptr);\n}\n",
             "tests/app/x_test.cpp:3: a test sets a seam with the bare `setDialogResponder`"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                code, out = run({path: text})
                self.assertEqual(code, 1)
                self.assertIn(expected, out)
        scoped = ("// not shell::setLogImportHooks(hooks) but:\n"
                  "const shell::ScopedLogImportHooks upgrading(kUpgradeHooks);\n"
                  "const core::ScopedProgressReports installed(&stop);\n"
                  "core::ScopedUserInterface uiFound_;\n"
                  'const char* told = "setLogImportHooks(";\n')
        self.assertEqual(run({"tests/shell/x_test.cpp": scoped}), (0, ""))
        # The program's start-up registers its hooks for good.
        self.assertEqual(run({"app/start.cpp": "void f() { shell::setLogImportHooks({}); }\n"}), (0, ""))

    def test_the_project_lists_its_globals(self):
        r = subprocess.run([sys.executable, SCRIPT, ROOT], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout)


if __name__ == "__main__":
    unittest.main()
