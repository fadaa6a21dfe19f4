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

  // Strings go through the heap rather than the stack: a message may be many MiB.
  #withStrings(strings, work) {
    const m = this.module;
    const pointers = strings.map((s) => {
      const bytes = wtf8(s);
      const pointer = m._malloc(bytes.length + 1);
      m.HEAPU8.set(bytes, pointer);
      m.HEAPU8[pointer + bytes.length] = 0;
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

// A string's UTF-8 bytes. A lone surrogate, which UTF-8 cannot carry, keeps its own three bytes
// (ED A0 80 ...) instead of becoming U+FFFD, so that the core refuses the text as not UTF-8
// rather than storing a character nobody typed.
function wtf8(text) {
  if (text.isWellFormed()) return new TextEncoder().encode(text);
  const bytes = [];
  for (const character of text) {
    const point = character.codePointAt(0);
    if (point >= 0xd800 && point <= 0xdfff) {
      bytes.push(0xe0 | (point >> 12), 0x80 | ((point >> 6) & 0x3f), 0x80 | (point & 0x3f));
    } else {
      bytes.push(...new TextEncoder().encode(character));
    }
  }
  return Uint8Array.from(bytes);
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
