"""What the black-box clients share: the report of a check, and the test
host, which is started, asked for its "PORT n" line, handed to the checks
and ended by closing its standard input. The exit status is 0 only when
the checks passed and the host ended cleanly. While the checks run, ask()
hands the host a byte and returns the line it answers with."""
import subprocess

_host = None


def ask(byte):
    _host.stdin.write(byte)
    _host.stdin.flush()
    return _host.stdout.readline().strip()


def check(condition, text):
    if not condition:
        raise AssertionError(text)
    print('ok:', text)


def run_with_host(command, checks):
    global _host
    host = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    _host = host
    try:
        line = host.stdout.readline()
        if not line.startswith('PORT '):
            print('host did not start:', line)
            return 1
        checks(int(line.split()[1]))
    finally:
        host.stdin.close()
        try:
            host.wait(timeout=60)
        except subprocess.TimeoutExpired:
            host.kill()
    return 0 if host.returncode == 0 else 1
