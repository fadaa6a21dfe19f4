// The core's calls as the page's script uses them, over one chosen file: `file` is
// { size, readAt(offset, into) } where readAt fills the Uint8Array `into` from `offset` on and
// gives how many bytes it put there (fewer only at the end; negative when the read failed).
// Every call answers with the status line's text and, where there is one, its result.

export class Core {
  constructor(module) {
    this.module = module;
  }

  // `create` is the module's factory (createVeylaCore from veyla_core.js).
  static async load(create, options = {}) {
    return new Core(await create(options));
  }

  // How the XMP packet of a motion photo is read: (bytes) => the fields as lines (see
  // xmp_fields_web.cpp), or null when the packet cannot be parsed.
  set xmpReader(read) {
    this.module.readXmpFields = read;
  }

  examine(file) {
    const code = this.#over(file, () => this.#call('veyla_examine', ['number'], [file.size]));
    return { code, status: this.#status() };
  }

  hide(file, message, password) {
    const code = this.#over(file, () =>
      this.#withStrings([message, password], ([m, p]) =>
        this.#call('veyla_hide', ['number', 'number', 'number'], [m, p, file.size])));
    return { hidden: code === 1, status: this.#status(), block: code === 1 ? this.#output() : null };
  }

  read(file, password) {
    const code = this.#over(file, () =>
      this.#withStrings([password], ([p]) =>
        this.#call('veyla_read', ['number', 'number'], [p, file.size])));
    const message = code === 1 ? new TextDecoder().decode(this.#output()) : '';
    return { shown: code === 1, status: this.#status(), message };
  }

  // The status line's text for a block the page could not append, by its ErrorKind number.
  notAppended(kind) {
    return this.module.UTF8ToString(this.#call('veyla_not_appended', ['number'], [kind]));
  }

  windowDefinition() {
    return JSON.parse(this.module.UTF8ToString(this.#call('veyla_window_definition', [], [])));
  }

  encryptZeros(size, password) {
    return this.#withStrings([password], ([p]) =>
      this.#call('veyla_encrypt_zeros', ['number', 'number'], [size, p])) === 1;
  }

  #call(name, types, args) {
    return this.module.ccall(name, 'number', types, args);
  }

  #over(file, work) {
    this.module.readAt = (offset, into) => file.readAt(offset, into);
    try {
      return work();
    } finally {
      this.module.readAt = null;
    }
  }

  // Strings go through the heap rather than the stack: a message may be many MiB. They are
  // written straight into it, with room for three bytes per UTF-16 unit.
  #withStrings(strings, work) {
    const m = this.module;
    const pointers = strings.map((s) => {
      const pointer = m._malloc(s.length * 3 + 1);
      const length = writeWtf8(s, m.HEAPU8.subarray(pointer, pointer + s.length * 3));
      m.HEAPU8[pointer + length] = 0;
      return pointer;
    });
    try {
      return work(pointers);
    } finally {
      pointers.forEach((p) => m._free(p));
    }
  }

  #status() {
    return this.module.UTF8ToString(this.#call('veyla_status', [], []));
  }

  #output() {
    const pointer = this.#call('veyla_output', [], []);
    const size = this.#call('veyla_output_size', [], []);
    return this.module.HEAPU8.slice(pointer, pointer + size);
  }
}

// Writes a string's UTF-8 bytes into `into` and gives how many. A lone surrogate, which UTF-8
// cannot carry, keeps its own three bytes (ED A0 80 ...) instead of becoming U+FFFD, so that the
// core refuses the text as not UTF-8 rather than storing a character nobody typed.
function writeWtf8(text, into) {
  if (text.isWellFormed()) return new TextEncoder().encodeInto(text, into).written;
  let at = 0;
  for (const character of text) {
    const point = character.codePointAt(0);
    if (point >= 0xd800 && point <= 0xdfff) {
      into.set([0xe0 | (point >> 12), 0x80 | ((point >> 6) & 0x3f), 0x80 | (point & 0x3f)], at);
      at += 3;
    } else {
      at += new TextEncoder().encodeInto(character, into.subarray(at)).written;
    }
  }
  return at;
}

// A file held in memory (a Uint8Array), for node and for tests.
export function bytesFile(bytes) {
  return {
    size: bytes.length,
    readAt(offset, into) {
      const part = bytes.subarray(offset, offset + into.length);
      into.set(part);
      return part.length;
    },
  };
}
