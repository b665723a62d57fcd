#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The functions that can be on the stack when the program waits.

Reads a link of the web program made without the suspending
instrumentation (its text form from wasm-dis, with function names) and its
glue, and writes, one a line, the name of every function from which a
waiting import can be reached: through direct calls, and through every
indirect call whose type matches a function of the table (a function
pointer or a virtual call can only reach a table entry of its exact type).
Only these need the instrumentation that lets a wait suspend the program
and resume it; the others run to their end between two waits.

The waiting imports are read from the glue: those the page declares as
asynchronous (its __asyncjs__ functions) and the library's, whose stubs in a
link without the instrumentation say they need it.

    wait_paths.py PROGRAM.wat PROGRAM.js OUT.txt
"""
import os
import re
import sys

FUNC = re.compile(r'^ \(func \$(\S+)')
IMPORT = re.compile(r'^ \(import "[^"]*" "[^"]*" \(func \$(\S+)')
TYPE = re.compile(r'^ \(type \$(\S+) \(func(.*)\)\)$')
CALL = re.compile(r'\(call \$(\S+)')
CALL_INDIRECT = re.compile(r'\(call_indirect (?:\$\S+ )?\(type \$(\S+)\)')
PARAM = re.compile(r'\(param(?: \$\S+)? ([^()]*)\)')
RESULT = re.compile(r'\(result ([^()]*)\)')
NAME = re.compile(r'\$(\S+)')
# The C library's streams call their own operations through the FILE's
# pointers (and printf its number formatter through one); the program makes
# no stream of its own (no fopencookie, fmemopen or open_memstream), so
# these indirect calls reach only the library's stream code, which never
# waits.
LIBRARY_STREAMS = {
    '__fwritex', '__overflow', '__uflow', '__toread', '__towrite', '__vfprintf_internal', 'printf_core',
    'fflush', 'fclose', 'fread', 'fseek', '__fseeko_unlocked', '__stdio_write', '__stdio_read',
    '__stdio_seek', '__stdio_close',
}
# Other indirect calls of the libraries that reach only the libraries' own
# code: printf's argument reader calls only its long double reader; the
# C++ runtime's type checks (exceptions' catch clauses, dynamic_cast) call
# only the type descriptions' own virtual functions; and a std::function's
# destructor only destroys its callable (the program's callables hold
# references and plain values, none of which waits when it goes).
LIBRARY_CALLS = {'pop_arg', '__dynamic_cast'}


def library_only(caller):
    return (caller in LIBRARY_STREAMS or caller in LIBRARY_CALLS or caller.startswith('__cxxabiv1::')
            or '::~__value_func' in caller)


ASYNC_JS = re.compile(r'function __asyncjs__(\w+)\(')
ASYNC_STUB = re.compile(r'function _(\w+)\([^)]*\)\{throw"Please compile your program with async support')


def signature(text):
    params = ' '.join(' '.join(p.split()) for p in PARAM.findall(text))
    results = ' '.join(' '.join(r.split()) for r in RESULT.findall(text))
    return params + '->' + results


def readable(name):
    # wasm-dis writes the characters a name may not hold as \hh.
    raw = re.sub(rb'\\([0-9a-f]{2})', lambda m: bytes([int(m.group(1), 16)]), name.encode())
    return raw.decode('utf-8', 'replace')


def pattern(name):
    # The link reads '.' in a name as a space ('*' there stands for any
    # characters), so each '.' becomes '*': the name still matches itself,
    # and at worst a few more functions are instrumented, never fewer.
    return name.replace('.', '*')


def main(wat_path, js_path, out_path):
    with open(js_path, encoding='utf-8') as f:
        glue = f.read()
    waits = set(ASYNC_JS.findall(glue)) | set(ASYNC_STUB.findall(glue))

    types = {}
    sig_of = {}
    imports = set()
    calls = {}
    indirect = {}
    table = set()
    current = None
    with open(wat_path, encoding='utf-8') as f:
        for line in f:
            m = FUNC.match(line)
            if m:
                current = m.group(1)
                sig_of[current] = signature(line[m.end():])
                calls[current] = set()
                indirect[current] = set()
                continue
            if line.startswith(' (import'):
                m = IMPORT.match(line)
                if m:
                    imports.add(m.group(1))
                continue
            if line.startswith(' (type'):
                m = TYPE.match(line.rstrip('\n'))
                if m:
                    types[m.group(1)] = signature(m.group(2))
                continue
            if line.startswith(' (elem'):
                table.update(NAME.findall(line))
                current = None
                continue
            if line.startswith(' (') and not line.startswith(' (func'):
                current = None
                continue
            if current is None:
                continue
            calls[current].update(CALL.findall(line))
            indirect[current].update(types.get(t, t) for t in CALL_INDIRECT.findall(line))

    roots = waits & imports
    if not roots:
        sys.exit('wait_paths.py: the program imports none of the waits ' + ', '.join(sorted(waits)))

    # Who calls whom, the indirect calls resolved to every table entry of
    # their type; then every function from which a wait is reached.
    by_sig = {}
    for name in table:
        if name in sig_of:
            by_sig.setdefault(sig_of[name], set()).add(name)
    callers = {}
    for caller in calls:
        targets = set(calls[caller])
        for sig in () if library_only(caller) else indirect[caller]:
            targets |= by_sig.get(sig, set())
        for callee in targets:
            callers.setdefault(callee, set()).add(caller)
    reached = set()
    todo = list(roots)
    while todo:
        for caller in callers.get(todo.pop(), ()):
            if caller not in reached:
                reached.add(caller)
                todo.append(caller)
    names = sorted({pattern(readable(n)) for n in reached})
    # A name that another one already matches as a pattern is left out: the
    # link would warn that it matched nothing (the first match wins).
    wild = [(n, re.compile('.*'.join(map(re.escape, n.split('*'))) + r'\Z')) for n in names if '*' in n]
    names = [n for n in names if not any(w != n and rx.match(n) for w, rx in wild)]
    with open(out_path + '.new', 'x', encoding='utf-8') as f:
        f.write('\n'.join(names) + '\n')
    os.replace(out_path + '.new', out_path)
    print(f'wait_paths.py: {len(reached)} of {len(calls)} functions can be on the stack at a wait '
          f'({", ".join(sorted(roots))})')


if __name__ == '__main__':
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
