#!/usr/bin/env python3
"""Two copies of the real server program with the same ports, each in a
folder of its own, as an operator who copied a server's settings would
start them.

  gamehost_shared_port.py <gamehost>

The second cannot open the game port the first holds: it ends with exit
status 1 and a line naming the address, the port and the system's reason,
and never says it runs; in its new folder it keeps its log (which says the
same) as qzlog_<host>-failed.log and leaves the map list as it was. The first goes on serving: a client joins it (join_client.py) and
its query port answers with its own server name (key-value query: FE FD
00, a 4-byte id, FF 00 00; see gamehost_query.py). A demo mod whose paths
and current level are all there starts without a word about either.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_query import ask, server_keys  # noqa: E402
from gamehost_run import REPO, Server, free_udp_port, serve  # noqa: E402
from join_client import check, join  # noqa: E402

WAIT = 60.0


def main():
    exe = sys.argv[1]
    demo = os.path.join(REPO, 'mods', 'demo')
    query_port = free_udp_port()

    def play(first):
        check('mounted no archive' not in first.output and 'is not in the level catalogue' not in first.output,
              'the demo mod starts without a warning about its mod path or level')
        second = Server(exe, demo, 'demo', {'serverName': 'Second_Server', 'serverPort': first.port,
                                            'gameSpyLANPort': query_port})
        try:
            try:
                second.process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                second.stop()
                raise AssertionError('the second server did not end')
            second._reader.join(timeout=10)
            check(second.process.returncode == 1, 'the second server ends with status 1 (%s)' %
                  second.process.returncode)
            said = 'cannot open the game port 127.0.0.1:%d: binding a UDP socket to it fails: Address already in use' \
                % first.port
            check(said in second.output, 'its line names the address, the port and the system\'s reason: %s' %
                  second.output[-600:])
            check('Server running' not in second.output, 'it never says it runs')
            # Its folder is new: the start keeps the logs folder it made and
            # its log, which says why, and leaves the map list as it was.
            logs = os.path.join(second.mod_dir, 'logs')
            kept = [name for name in os.listdir(logs) if name.endswith('-failed.log')] if os.path.isdir(logs) else []
            check(len(kept) == 1, 'the failed start keeps its log as qzlog_<host>-failed.log: %s' %
                  (os.listdir(logs) if os.path.isdir(logs) else 'no logs folder'))
            with open(os.path.join(logs, kept[0]), errors='replace') as f:
                check(said in f.read(), 'the kept log says why the start failed')
            with open(os.path.join(demo, 'settings', 'maplist.con'), 'rb') as f:
                listed = f.read()
            with open(os.path.join(second.mod_dir, 'settings', 'maplist.con'), 'rb') as f:
                check(f.read() == listed, 'the map list is left where it was')
        finally:
            second.remove()

        client, _ = join(first.port, 'Stayer')
        client.close()
        ident = b'\x01\x02\x03\x04'
        keys = server_keys(ask(query_port, b'\xfe\xfd\x00' + ident + b'\xff\x00\x00'), ident)
        # The name's underscores read as blanks.
        check('First Server' in keys.values(), 'the query port answers for the first server: %s' % keys.get('hostname'))

    first = Server(exe, demo, 'demo', {'serverName': 'First_Server', 'gameSpyLANPort': query_port})
    check(serve(first, play, 'the first server starts on the demo mod'), 'the first server stops cleanly')
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
