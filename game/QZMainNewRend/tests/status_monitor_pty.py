"""Runs the server with its status screen on a pseudo terminal: the screen
shows the header (on the demo mod, row 2 names the level by its catalogue
display name, "TRAINING GROUNDS", not by its browser map name), a typed console line runs and answers on it (typed lines
have end-user access, so a full-access command is refused), and SIGINT ends
the server with the terminal back in its normal mode.

usage: status_monitor_pty.py <gamehost> [arguments...]
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time


def read_until(fd, seen, needle, seconds):
    end = time.monotonic() + seconds
    while needle not in seen:
        left = end - time.monotonic()
        if left <= 0:
            return seen, False
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return seen, needle in seen
        if not chunk:
            return seen, needle in seen
        seen += chunk
    return seen, True


def main():
    exe = sys.argv[1]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        os.environ["TERM"] = "xterm"
        os.execv(exe, [exe] + sys.argv[2:] + ["+statusMonitor", "1"])
    normal = termios.tcgetattr(fd)
    seen = b""
    seen, ok = read_until(fd, seen, b"Frontstrike Tarvish Dedicated Server", 60)
    if not ok:
        print("no status screen:", seen[-2000:])
        os.kill(pid, signal.SIGKILL)
        return 1
    # Curses may redraw the row piecewise once the level is loaded, so the
    # name is looked for on its own.
    seen, ok = read_until(fd, seen, b"TRAINING GROUNDS", 60)
    if not ok or b"TrainingGrounds" in seen:
        print("the screen does not name the level by its display name:", seen[-2000:])
        os.kill(pid, signal.SIGKILL)
        return 1
    # While the screen is up the terminal reads keys one by one, unechoed.
    drawing = termios.tcgetattr(fd)
    if drawing[3] & (termios.ICANON | termios.ECHO):
        print("status screen left the terminal in line mode")
        return 1
    os.write(fd, b"game.showPorts\r")
    seen, ok = read_until(fd, seen, b"Unauthorized method!", 30)
    if not ok:
        print("typed command not answered on the screen:", seen[-2000:])
        os.kill(pid, signal.SIGKILL)
        return 1
    os.kill(pid, signal.SIGINT)
    _, status = os.waitpid(pid, 0)
    restored = termios.tcgetattr(fd)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        print("server did not end cleanly:", status)
        return 1
    if restored[3] != normal[3] or restored[0] != normal[0] or restored[1] != normal[1]:
        print("terminal modes not restored:", normal, restored)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
