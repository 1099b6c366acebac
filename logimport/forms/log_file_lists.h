#pragma once
// The two lists a user keeps for reading logs: the current site's log files ([Main]
// "Log Files", each entry a file spec with an optional " [LogFormat: name]" suffix)
// and the named log-format definitions ([Main] AcD of logfmts.ini, each definition's
// format lines in [name] DefsCDS).
#include <string>

// The log-file list dialog. `entry` comes in as the entry to show chosen and goes out
// as the one the user chose, edited or copied. While the list is open the default
// format ([Main] LFmtDflt) is the list's remembered control; it is stored back when
// the list is left by any way but Cancel (Esc, the close box), and only while it names
// a listed format. Cancel changes neither.
void STTA_LogFileSpecsEdit(std::string& entry);
// The add-data command and the test reads ask for the log file by this name.
void STTA_LogFileSpecChoose(std::string& entry);

// The log-format definitions dialog: new, copied and edited definitions and their
// format lines (the first line that matches a log line is used for it); removing a
// name keeps the definition's own section. `name` comes in as the definition to show
// chosen and goes out as the one last made or edited, or chosen when the list closes.
void STTA_LogFmtDefsEdit(std::string& name);
