// The browser's side of the web backend: the canvas the stage is drawn on, the browser's
// fonts, Web Audio fed by the engine's mixer, and the IndexedDB folder of the player's files.
// Every function here is called from C++ (backends/web/BrowserCalls.h).
mergeInto(LibraryManager.library, {
  $KF: {
    canvas: null,
    ctx: null,
    pictures: [],
    scratch: null,
    fonts: {},
    audio: null,
    syncing: false,
    syncAgain: false,
    color: function (rgba) {
      return 'rgba(' + ((rgba >>> 24) & 255) + ',' + ((rgba >>> 16) & 255) + ',' +
             ((rgba >>> 8) & 255) + ',' + ((rgba & 255) / 255).toFixed(3) + ')';
    },
    font: function (px, bold) {
      // The system's own fonts cover every language the game speaks (no font files shipped);
      // the Han characters take the language's own forms from its CJK family first.
      return (bold ? 'bold ' : '') + px.toFixed(1) + 'px ' + KF.families;
    },
    families: '',
    // The CJK families by the game's language, first the one whose Han forms it reads.
    cjk: {
      Japanese: ['"Noto Sans CJK JP"', '"Hiragino Sans"', '"Hiragino Kaku Gothic ProN"',
                 '"Yu Gothic UI"', '"Yu Gothic"', 'Meiryo'],
      Korean: ['"Noto Sans CJK KR"', '"Apple SD Gothic Neo"', '"Malgun Gothic"'],
      Chinese: ['"Noto Sans CJK SC"', '"PingFang SC"', '"Microsoft YaHei"'],
    },
    languageTags: {Japanese: 'ja', Korean: 'ko', Chinese: 'zh-Hans', ChineseSimplified: 'zh-Hans',
                   English: 'en', Vietnamese: 'vi'},
    useLanguage: function (language) {
      var first = KF.cjk[language === 'ChineseSimplified' ? 'Chinese' : language] || [];
      var rest = [];
      ['Japanese', 'Chinese', 'Korean'].forEach(function (name) {
        KF.cjk[name].forEach(function (family) {
          if (first.indexOf(family) < 0 && rest.indexOf(family) < 0) {
            rest.push(family);
          }
        });
      });
      // Latin first (its letters look the same everywhere), then CJK, then whatever is left.
      KF.families = ['system-ui', '-apple-system', '"Segoe UI"', 'Roboto', '"Noto Sans"']
                        .concat(first, rest, ['"Droid Sans Fallback"', 'sans-serif']).join(', ');
      // The canvas picks its fallback fonts by the language of its element.
      var tag = KF.languageTags[language];
      if (tag) {
        document.documentElement.lang = tag;
        if (KF.canvas) {
          KF.canvas.lang = tag;
        }
        if (KF.ctx && 'lang' in KF.ctx) {
          KF.ctx.lang = tag;
        }
      }
    },
    // The page's text box: an input that stands over the focused field, so a phone shows
    // its keyboard and an input method its candidates there. What it receives is queued
    // for the next frame and the box emptied: the game's field holds the text.
    text: null,
    typed: [],
    openText: function () {
      if (KF.text) {
        return KF.text;
      }
      var box = document.createElement('input');
      box.type = 'text';
      box.id = 'keyfall-text';
      box.autocomplete = 'off';
      box.setAttribute('autocapitalize', 'off');
      box.setAttribute('autocorrect', 'off');
      box.spellcheck = false;
      box.setAttribute('aria-label', 'text');
      box.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;margin:0;border:0;' +
          'padding:0;box-sizing:border-box;outline:none;background:transparent;' +
          'color:#fff;caret-color:#fff;opacity:0;z-index:5;' +
          'pointer-events:none;display:none;';
      var state = {composing: false, closing: false};
      var send = function () {
        if (!state.composing && box.value !== '') {
          KF.typed.push([1, box.value]);
          box.value = '';
        }
      };
      box.addEventListener('compositionstart', function () {
        state.composing = true;
        box.style.opacity = 1;  // what is being composed shows after the field's text
      });
      box.addEventListener('compositionend', function () {
        state.composing = false;
        box.style.opacity = 0;
        send();
      });
      box.addEventListener('input', function (event) {
        if (!event.isComposing) {
          send();
        }
      });
      // Backspace from a phone's keyboard comes without a key code: as an input of its own.
      box.addEventListener('beforeinput', function (event) {
        if (!state.composing && event.inputType === 'deleteContentBackward' &&
            box.value === '') {
          event.preventDefault();
          KF.typed.push([2]);
        }
      });
      box.addEventListener('keydown', function (event) {
        if (state.composing || event.isComposing) {
          return;
        }
        if (event.key === 'Backspace' && box.value === '') {
          event.preventDefault();
          KF.typed.push([2]);
        } else if (event.key === 'Enter' || event.key === 'Escape') {
          event.preventDefault();
          KF.typed.push([3]);
        }
      });
      // The box let go (a phone's keyboard hidden, a tab away within the page) ends the
      // typing, unless the game closed it or the whole window only lost its focus.
      box.addEventListener('blur', function () {
        state.composing = false;
        box.style.opacity = 0;
        if (!state.closing && document.hasFocus()) {
          send();
          KF.typed.push([3]);
        }
      });
      box.keyfallState = state;
      document.body.appendChild(box);
      KF.text = box;
      return box;
    },
  },

  kf_canvas_open__deps: ['$KF'],
  kf_canvas_open: function () {
    KF.canvas = document.getElementById('canvas');
    KF.ctx = KF.canvas.getContext('2d', {alpha: false});
    KF.scratch = document.createElement('canvas');
    // The canvas fills the page; its pixels follow the display's density.
    var fit = function () {
      var ratio = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(KF.canvas.clientWidth * ratio));
      var h = Math.max(1, Math.round(KF.canvas.clientHeight * ratio));
      if (KF.canvas.width !== w || KF.canvas.height !== h) {
        KF.canvas.width = w;
        KF.canvas.height = h;
      }
    };
    KF.fit = fit;
    fit();
    KF.useLanguage('');
    return KF.ctx ? 1 : 0;
  },

  // The canvas's size in its own pixels; the page's CSS pixels per canvas pixel.
  kf_canvas_size__deps: ['$KF'],
  kf_canvas_size: function (width, height, cssPerPixel) {
    KF.fit();
    HEAP32[width >> 2] = KF.canvas.width;
    HEAP32[height >> 2] = KF.canvas.height;
    HEAPF32[cssPerPixel >> 2] = KF.canvas.clientWidth / KF.canvas.width;
  },

  kf_clear__deps: ['$KF'],
  kf_clear: function (rgba) {
    var c = KF.ctx;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.fillStyle = KF.color(rgba);
    c.fillRect(0, 0, KF.canvas.width, KF.canvas.height);
  },

  kf_push_clip__deps: ['$KF'],
  kf_push_clip: function (x, y, w, h) {
    var c = KF.ctx;
    c.save();
    c.beginPath();
    c.rect(x, y, w, h);
    c.clip();
  },

  kf_pop_clip__deps: ['$KF'],
  kf_pop_clip: function () {
    KF.ctx.restore();
  },

  // A rectangle in one colour or a vertical gradient (bottom to top), corners rounded.
  kf_fill_rect__deps: ['$KF'],
  kf_fill_rect: function (x, y, w, h, radius, bottom, top) {
    var c = KF.ctx;
    c.globalAlpha = 1;
    if (bottom === top) {
      c.fillStyle = KF.color(bottom);
    } else {
      var g = c.createLinearGradient(0, y + h, 0, y);
      g.addColorStop(0, KF.color(bottom));
      g.addColorStop(1, KF.color(top));
      c.fillStyle = g;
    }
    if (radius >= 1) {
      c.beginPath();
      c.roundRect(x, y, w, h, radius);
      c.fill();
    } else {
      c.fillRect(x, y, w, h);
    }
  },

  // Pixels 0xAARRGGBB (straight alpha), rows from the top, into a picture of its own.
  kf_picture_make__deps: ['$KF'],
  kf_picture_make: function (pixels, width, height) {
    var picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    var context = picture.getContext('2d');
    var image = context.createImageData(width, height);
    var source = HEAPU8.subarray(pixels, pixels + width * height * 4);
    var target = image.data;
    for (var i = 0; i < source.length; i += 4) {
      target[i] = source[i + 2];
      target[i + 1] = source[i + 1];
      target[i + 2] = source[i];
      target[i + 3] = source[i + 3];
    }
    context.putImageData(image, 0, 0);
    var id = KF.pictures.indexOf(null);
    if (id < 0) {
      id = KF.pictures.length;
      KF.pictures.push(picture);
    } else {
      KF.pictures[id] = picture;
    }
    return id;
  },

  kf_picture_free__deps: ['$KF'],
  kf_picture_free: function (id) {
    if (id >= 0 && id < KF.pictures.length) {
      KF.pictures[id] = null;
    }
  },

  // Part of a picture into a rectangle, tinted: white keeps it as drawn.
  kf_picture_draw__deps: ['$KF'],
  kf_picture_draw: function (id, sx, sy, sw, sh, dx, dy, dw, dh, tint) {
    var picture = KF.pictures[id];
    if (!picture || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
      return;
    }
    var c = KF.ctx;
    c.globalAlpha = (tint & 255) / 255;
    if ((tint >>> 8) === 0xFFFFFF) {
      c.drawImage(picture, sx, sy, sw, sh, dx, dy, dw, dh);
      c.globalAlpha = 1;
      return;
    }
    // The canvas cannot tint: multiply a copy by the colour, then keep the picture's alpha.
    var s = KF.scratch;
    if (s.width < sw || s.height < sh) {
      s.width = Math.max(s.width, sw);
      s.height = Math.max(s.height, sh);
    }
    var t = s.getContext('2d');
    t.globalCompositeOperation = 'copy';
    t.drawImage(picture, sx, sy, sw, sh, 0, 0, sw, sh);
    t.globalCompositeOperation = 'multiply';
    t.fillStyle = KF.color((tint | 255) >>> 0);
    t.fillRect(0, 0, sw, sh);
    t.globalCompositeOperation = 'destination-in';
    t.drawImage(picture, sx, sy, sw, sh, 0, 0, sw, sh);
    c.drawImage(s, 0, 0, sw, sh, dx, dy, dw, dh);
    c.globalAlpha = 1;
  },

  // A soft round dot (a particle without a picture of its own).
  kf_dot__deps: ['$KF'],
  kf_dot: function (x, y, w, h, alpha) {
    var c = KF.ctx;
    var r = Math.max(w, h) * 0.5;
    var g = c.createRadialGradient(x + w * 0.5, y + h * 0.5, 0, x + w * 0.5, y + h * 0.5, r);
    g.addColorStop(0, 'rgba(255,255,255,' + alpha.toFixed(3) + ')');
    g.addColorStop(1, 'rgba(255,255,255,0)');
    c.globalAlpha = 1;
    c.fillStyle = g;
    c.fillRect(x, y, w, h);
  },

  kf_text_width__deps: ['$KF'],
  kf_text_width: function (text, length, px, bold) {
    var c = KF.ctx;
    c.font = KF.font(px, bold);
    return c.measureText(UTF8ToString(text, length)).width;
  },

  // align: 0 left, 1 centre, 2 right; y is the middle of the line.
  kf_text_draw__deps: ['$KF'],
  kf_text_draw: function (text, length, px, bold, rgba, x, y, align) {
    var c = KF.ctx;
    c.globalAlpha = 1;
    c.font = KF.font(px, bold);
    c.fillStyle = KF.color(rgba);
    c.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    c.textBaseline = 'middle';
    c.fillText(UTF8ToString(text, length), x, y);
  },

  // The page's language, as the phone's system language.
  kf_language__deps: ['$KF'],
  kf_language: function () {
    var language = (navigator.language || 'en').toLowerCase();
    return allocateUTF8(language);
  },

  // The game's language ("Japanese"): the fonts follow it.
  kf_text_language__deps: ['$KF'],
  kf_text_language: function (language) {
    KF.useLanguage(UTF8ToString(language));
  },

  // The page's text box over a field (CSS pixels from the page's corner) with the
  // focus, which a phone answers with its keyboard when this runs inside a touch.
  kf_text_follow__deps: ['$KF'],
  kf_text_follow: function (x, y, width, height, fontPx) {
    var box = KF.openText();
    var style = box.style;
    style.left = x.toFixed(1) + 'px';
    style.top = y.toFixed(1) + 'px';
    style.width = Math.max(1, width).toFixed(1) + 'px';
    style.height = Math.max(1, height).toFixed(1) + 'px';
    style.font = KF.font(Math.max(8, fontPx), false);
    style.display = 'block';
    if (document.activeElement !== box) {
      box.value = '';
      box.focus({preventScroll: true});
    }
  },

  kf_text_close__deps: ['$KF'],
  kf_text_close: function () {
    var box = KF.text;
    if (!box) {
      return;
    }
    box.keyfallState.closing = true;
    box.blur();
    box.keyfallState.closing = false;
    box.keyfallState.composing = false;
    box.value = '';
    box.style.display = 'none';
    box.style.opacity = 0;
  },

  kf_text_active__deps: ['$KF'],
  kf_text_active: function () {
    return KF.text && document.activeElement === KF.text ? 1 : 0;
  },

  // The next of what the text box received: 0 nothing, 1 text (into *text, the caller
  // frees it), 2 erase, 3 done typing.
  kf_text_next__deps: ['$KF'],
  kf_text_next: function (text) {
    var next = KF.typed.shift();
    if (!next) {
      return 0;
    }
    HEAPU32[text >> 2] = next[0] === 1 ? allocateUTF8(next[1]) : 0;
    return next[0];
  },

  // Full screen for the whole page, or back; asked inside a key's own event.
  kf_fullscreen_toggle: function () {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    var exit = document.exitFullscreen || document.webkitExitFullscreen;
    var current = document.fullscreenElement || document.webkitFullscreenElement;
    try {
      var done = current ? exit.call(document) : request.call(root, {navigationUI: 'hide'});
      if (done && done.catch) {
        done.catch(function (error) {
          console.warn('keyfall: full screen was refused (' + error + ')');
        });
      }
    } catch (error) {
      console.warn('keyfall: this browser has no full screen (' + error + ')');
    }
  },

  kf_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  kf_share_text: function (text) {
    var value = UTF8ToString(text);
    if (navigator.share) {
      navigator.share({text: value}).catch(function () {});
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(value).catch(function () {});
    }
  },

  // The copy itself is asynchronous: 1 says the page has a clipboard to ask.
  kf_clipboard_set: function (text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      return 0;
    }
    navigator.clipboard.writeText(UTF8ToString(text)).catch(function () {});
    return 1;
  },

  // A phone's toast: a line over the bottom of the page for a few seconds.
  kf_toast: function (text, seconds) {
    var element = document.getElementById('toast');
    if (!element) {
      return;
    }
    element.textContent = UTF8ToString(text);
    element.style.opacity = 1;
    clearTimeout(element.hideTimer);
    element.hideTimer = setTimeout(function () {
      element.style.opacity = 0;
    }, seconds * 1000);
  },

  kf_online: function () {
    return navigator.onLine ? 1 : 0;
  },

  kf_now_ms: function () {
    return performance.now();
  },

  // Sound: a script processor pulls the mixer's frames on the page's own thread. Browsers
  // start a page's sound only after a touch, so the context is resumed on the first one.
  kf_audio_open__deps: ['$KF'],
  kf_audio_open: function (sampleRate, frames, pull, user, buffer) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      return 0;
    }
    var context;
    try {
      context = new Context({sampleRate: sampleRate, latencyHint: 'interactive'});
    } catch (e) {
      return 0;
    }
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function (event) {
      var left = event.outputBuffer.getChannelData(0);
      var right = event.outputBuffer.getChannelData(1);
      var n = left.length;
      {{{ makeDynCall('vii', 'pull') }}}(user, n);
      var mixed = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + n * 2);
      for (var i = 0; i < n; ++i) {
        left[i] = mixed[2 * i];
        right[i] = mixed[2 * i + 1];
      }
    };
    node.connect(context.destination);
    KF.audio = {context: context, node: node};
    var resume = function () {
      if (context.state !== 'running') {
        context.resume();
      }
    };
    ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (name) {
      window.addEventListener(name, resume, {capture: true});
    });
    return 1;
  },

  // Seconds between a frame the mixer makes and the speaker: the processor's buffer plus
  // what the context itself reports.
  kf_audio_latency__deps: ['$KF'],
  kf_audio_latency: function () {
    if (!KF.audio) {
      return -1;
    }
    var c = KF.audio.context;
    return (c.baseLatency || 0) + (c.outputLatency || 0) +
           KF.audio.node.bufferSize / c.sampleRate;
  },

  kf_audio_running__deps: ['$KF'],
  kf_audio_running: function () {
    return KF.audio && KF.audio.context.state === 'running' ? 1 : 0;
  },

  // The player's folder lives in IndexedDB: read once before the game starts, written back
  // after every save (a save during a write-back is written by the next one).
  kf_files_mount__deps: ['$KF', '$FS'],
  kf_files_mount: function (path, done, user) {
    var folder = UTF8ToString(path);
    try {
      FS.mkdir(folder);
    } catch (e) {
    }
    var finish = function (ok) {
      {{{ makeDynCall('vii', 'done') }}}(user, ok);
    };
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (e) {
      console.warn('keyfall: the player folder cannot be kept (' + e + '); it lasts this visit');
      finish(0);
      return;
    }
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn('keyfall: the kept player folder cannot be read (' + error + ')');
      }
      finish(error ? 0 : 1);
    });
  },

  kf_files_sync__deps: ['$KF', '$FS'],
  kf_files_sync: function () {
    if (KF.syncing) {
      KF.syncAgain = true;
      return;
    }
    KF.syncing = true;
    FS.syncfs(false, function (error) {
      KF.syncing = false;
      if (error) {
        console.warn('keyfall: the player folder was not kept (' + error + ')');
      }
      if (KF.syncAgain) {
        KF.syncAgain = false;
        _kf_files_sync();
      }
    });
  },

  kf_files_syncing__deps: ['$KF'],
  kf_files_syncing: function () {
    return KF.syncing || KF.syncAgain ? 1 : 0;
  },

  // The page's address query, e.g. "simulate=sample&bot=perfect".
  kf_query: function () {
    return allocateUTF8(window.location.search.replace(/^\?/, ''));
  },

  kf_set_result: function (text) {
    var element = document.getElementById('result');
    if (element) {
      element.textContent = UTF8ToString(text);
    }
  },

  kf_page_status: function (text) {
    var element = document.getElementById('status');
    if (element) {
      element.textContent = UTF8ToString(text);
    }
  },
});
