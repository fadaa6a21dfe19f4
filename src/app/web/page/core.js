// The core's calls as the page's script uses them, over one chosen file: `file` is
// { size, readAt(offset, into) } where readAt fills the Uint8Array `into` from `offset` on and
// gives how many bytes it put there (fewer only at the end; negative when the read failed).
// Every call answers with the status line's text and, where there is one, its result.

// The build of the module for this engine: the one with the SIMD kernel where the engine
// validates SIMD code (here a function giving i8x16.popcnt of an i8x16.splat), else the other.
const SIMD_PROBE = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
  65, 0, 253, 15, 253, 98, 11];
export const MODULE_NAME = WebAssembly.validate(new Uint8Array(SIMD_PROBE)) ? 'veyla_core_simd' : 'veyla_core';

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

  // Hiding piece by piece, so that a long message is never held whole beside the page's own
  // copy: hideStart, hidePiece for each piece of the message (the pieceBytes of messagePieces:
  // the box's text, its lines ended as the box ends them, the core ending them as the window
  // does) in turn, which gives the block's bytes made so far (null once the block will not be
  // made; a view into the module's memory, good until the next call: a Blob of it copies it
  // once), then hideEnd over the chosen file, which gives the block's last bytes and the 8 its
  // first ones must be.
  hideStart(password) {
    this.#withStrings([password], ([p]) => this.#call('veyla_hide_start', ['number'], [p]));
  }

  hidePiece(bytes) {
    const m = this.module;
    const pointer = m._malloc(bytes.length + 1);
    try {
      m.HEAPU8.set(bytes, pointer);
      const code = this.#call('veyla_hide_piece', ['number', 'number'], [pointer, bytes.length]);
      return code === 1 ? this.#outputView() : null;
    } finally {
      m._free(pointer);
    }
  }

  hideEnd(file) {
    const code = this.#over(file, () => this.#call('veyla_hide_end', ['number'], [file.size]));
    if (code !== 1) return { hidden: false, status: this.#status(), end: null, firstBlock: null };
    const first = this.#call('veyla_hide_first_block', [], []);
    return { hidden: true, status: this.#status(), end: this.#output(),
      firstBlock: this.module.HEAPU8.slice(first, first + 8) };
  }

  // The three steps over a message held here: the block in one piece.
  hide(file, message, password, pieceLength = PIECE_LENGTH) {
    this.hideStart(password);
    const made = [];
    for (const piece of messagePieces(message, pieceLength)) {
      const bytes = this.hidePiece(pieceBytes(piece));
      if (!bytes) break;
      made.push(bytes.slice());
    }
    const { hidden, status, end, firstBlock } = this.hideEnd(file);
    if (!hidden) return { hidden, status, block: null };
    const block = concatBytes([...made, end]);
    block.set(firstBlock);
    return { hidden, status, block };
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
    return this.#outputView().slice();
  }

  #outputView() {
    const pointer = this.#call('veyla_output', [], []);
    const size = this.#call('veyla_output_size', [], []);
    return this.module.HEAPU8.subarray(pointer, pointer + size);
  }
}

// How much of a message goes to the core at a time, in UTF-16 units: under a MiB as UTF-8.
export const PIECE_LENGTH = 1 << 18;

// The window's boxes give their lines joined by CR LF; a browser's by LF.
export const windowLines = (text) => (text.includes('\n') ? text.replace(/\r?\n/g, '\r\n') : text);

// A box's text in pieces of about `length` UTF-16 units each (at least 2), none ending between
// the two halves of a surrogate pair, so that each converts on its own as it would within the
// whole.
export function* messagePieces(text, length = PIECE_LENGTH) {
  length = Math.max(length, 2);
  for (let at = 0; at < text.length;) {
    let end = Math.min(at + length, text.length);
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
    yield text.slice(at, end);
    at = end;
  }
}

export function concatBytes(parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// Writes a string's UTF-8 bytes into `into` (three bytes a UTF-16 unit at most) and gives how
// many. A lone surrogate, which UTF-8 cannot carry, keeps its own three bytes (ED A0 80 ...)
// instead of becoming U+FFFD, so that the core refuses the text as not UTF-8 rather than storing
// a character nobody typed. The browser's TextEncoder, many times quicker, writes the strings
// that have none.
const encoder = new TextEncoder();
const wellFormed = (text) => typeof text.isWellFormed === 'function' && text.isWellFormed();
function writeWtf8(text, into) {
  if (wellFormed(text)) return encoder.encodeInto(text, into).written;
  return writeWtf8Units(text, into);
}

// A piece of a message as the core takes it: its UTF-8 bytes, made where the text is (on the
// page's thread, beside the worker's encryption of the piece before) and then handed over whole;
// in `buffer` (an ArrayBuffer a piece before was made in) where it has room.
export function pieceBytes(piece, buffer = null) {
  const room = piece.length * 3;
  const bytes = buffer?.byteLength >= room ? new Uint8Array(buffer, 0, room) : new Uint8Array(room);
  return bytes.subarray(0, writeWtf8(piece, bytes));
}

function writeWtf8Units(text, into) {
  let at = 0;
  for (let i = 0; i < text.length; i++) {
    let point = text.charCodeAt(i);
    if (point < 0x80) {
      into[at++] = point;
      continue;
    }
    if (point < 0x800) {
      into[at++] = 0xc0 | (point >> 6);
      into[at++] = 0x80 | (point & 0x3f);
      continue;
    }
    const low = point >= 0xd800 && point <= 0xdbff ? text.charCodeAt(i + 1) : 0;
    if (low >= 0xdc00 && low <= 0xdfff) {
      i++;
      point = 0x10000 + ((point - 0xd800) << 10) + (low - 0xdc00);
      into[at++] = 0xf0 | (point >> 18);
      into[at++] = 0x80 | ((point >> 12) & 0x3f);
      into[at++] = 0x80 | ((point >> 6) & 0x3f);
      into[at++] = 0x80 | (point & 0x3f);
      continue;
    }
    into[at++] = 0xe0 | (point >> 12);
    into[at++] = 0x80 | ((point >> 6) & 0x3f);
    into[at++] = 0x80 | (point & 0x3f);
  }
  return at;
}

// Appends `block` (a Blob) in place to the file behind `handle` (a FileSystemFileHandle), when
// the user allows writing and the file is still as it was when `chosen` (a File) was taken from
// it: gives the file as it is now, or null when it cannot be written so (the page offers a
// download instead). The write goes to a copy that replaces the file only when it is closed, so
// the file gets all of the block or none of it, and it is never cut short. A failed write
// throws with `kind`, its ErrorKind number.
export async function appendInPlace(handle, chosen, block) {
  if (!handle?.createWritable) return null;
  try {
    if ((await handle.requestPermission({ mode: 'readwrite' })) !== 'granted') return null;
    const now = await handle.getFile();
    if (now.size !== chosen.size || now.lastModified !== chosen.lastModified) return null;
    const writable = await handle.createWritable({ keepExistingData: true });
    try {
      await writable.write({ type: 'write', position: now.size, data: block });
      await writable.close();
    } catch (error) {
      await writable.abort();
      throw error;
    }
    return await handle.getFile();
  } catch (error) {
    // ErrorKind::PermissionDenied, ErrorKind::NoSpace, otherwise ErrorKind::Io.
    const kind = { NotAllowedError: 2, QuotaExceededError: 3 }[error.name] ?? 6;
    throw Object.assign(new Error(error.message), { kind });
  }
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
