#!/usr/bin/env python3
"""Reader of a statistics log, written from its two line forms alone.

A log opens with the line "beginRecording" and closes with "Endrecording";
every line between is one bucket operation:

    Game: <int>, Name: <name>, Op: <int>, Value: <int>, index: <int>
    Game: <int>, Name: <name>, Op: <int>, Value: <text>, index: <int>

Op 0 sets the bucket, Op 1 adds to it. read_log() checks the frame and
every line and answers the buckets by (name, index): integer buckets as
their sum, text buckets as their last value.

    stats_log.py <log>    prints the buckets, one per line
"""
import re
import sys

LINE = re.compile(r'^Game: (-?\d+), Name: (\S+), Op: (\d+), Value: (.*), index: (-?\d+)$')
INT = re.compile(r'^-?\d+$')


class LogError(ValueError):
    pass


def read_log(path):
    with open(path, 'rb') as f:
        data = f.read()
    if not data.endswith(b'\n'):
        raise LogError('the log does not end with a line break')
    lines = data.decode('latin-1').split('\n')[:-1]
    if not lines or lines[0] != 'beginRecording':
        raise LogError('the log does not open with beginRecording')
    if len(lines) < 2 or lines[-1] != 'Endrecording':
        raise LogError('the log does not close with Endrecording')
    buckets = {}
    for number, text in enumerate(lines[1:-1], start=2):
        m = LINE.match(text)
        if not m:
            raise LogError('line %d is no bucket operation: %r' % (number, text))
        game, name, op, value, index = int(m.group(1)), m.group(2), int(m.group(3)), m.group(4), int(m.group(5))
        if game != 0 or op not in (0, 1):
            raise LogError('line %d: game %d, op %d' % (number, game, op))
        key = (name, index)
        if INT.match(value):
            amount = int(value)
            if op == 1:
                previous = buckets.get(key, 0)
                if not isinstance(previous, int):
                    raise LogError('line %d adds to the text bucket %s' % (number, name))
                buckets[key] = previous + amount
            else:
                buckets[key] = amount
        else:
            if op != 0:
                raise LogError('line %d adds a text' % number)
            buckets[key] = value
    return buckets


USAGE = 'usage: stats_log.py <log>  (checks a statistics log and prints its buckets, one per line)'


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ('-h', '--help'):
        print(USAGE, file=sys.stderr if len(sys.argv) != 2 else sys.stdout)
        return 0 if len(sys.argv) == 2 else 2
    try:
        buckets = read_log(sys.argv[1])
    except OSError as error:
        print('%s: %s' % (sys.argv[1], error.strerror or error), file=sys.stderr)
        return 1
    except LogError as error:
        print(error)
        return 1
    for (name, index), value in sorted(buckets.items(), key=lambda item: (item[0][1], item[0][0])):
        print('%d %s %s' % (index, name, value))
    return 0


if __name__ == '__main__':
    sys.exit(main())
