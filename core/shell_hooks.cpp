/*
 * Keeps the installed ShellHooks; null falls back to a do-nothing instance.
 */
#include "core/shell_hooks.h"

namespace core {
namespace {
ShellHooks emptyHooks;
ShellHooks* installedHooks = &emptyHooks;
}  // namespace

ShellHooks& shellHooks() { return *installedHooks; }
void setShellHooks(ShellHooks* hooks) { installedHooks = hooks ? hooks : &emptyHooks; }

}  // namespace core
