"""Part of a check run as another local user, in a child process (needs root)."""
import os

NOBODY = 65534


def run_as_other_user(action, uid=NOBODY):
    """The exit code of the child that runs action() (its int result) as the
    user; 99 when the child cannot become that user."""
    pid = os.fork()
    if pid == 0:
        code = 99
        try:
            os.setgroups([])
            os.setresgid(uid, uid, uid)
            os.setresuid(uid, uid, uid)
            code = action()
        finally:
            os._exit(code)
    _, status = os.waitpid(pid, 0)
    return os.WEXITSTATUS(status)
