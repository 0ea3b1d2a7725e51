// Runs before the game's main(): the player's data folder and the page's console.
//
// In a page the data folder /data is an IndexedDB-backed file system (IDBFS) of this site: it is read
// in before main() runs, and Module.tollvaneFlushStorage (called by the game after each save of its
// store and when the page is hidden) writes it back. Under node (the headless test runs) nothing is
// mounted: --data-dir says where the data goes.
var tollvaneInPage = typeof window === "object" && typeof document === "object";
var tollvaneStorage = { readable: false, running: false, again: false, flushes: 0, error: "" };
Module.tollvaneStorage = tollvaneStorage;

if (!tollvaneInPage && typeof process === "object" && typeof require === "function") {
  // Node's own fetch cannot read a file path; hand it the module's bytes instead.
  var nodePathModule = require("path");
  Module.wasmBinary = require("fs").readFileSync(
    nodePathModule.join(__dirname, nodePathModule.basename(__filename, ".js") + ".wasm"));
}

if (tollvaneInPage) {
  Module.arguments = ["--data-dir", "/data"].concat(Module.arguments || []);
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/data");
    FS.mount(IDBFS, {}, "/data");
    addRunDependency("tollvane-storage");
    FS.syncfs(true, function (err) {
      if (err) {
        // Never written back over: what the storage holds may still be readable another time.
        tollvaneStorage.error = String(err);
        console.warn("Tollvane: the saved game cannot be read from this browser's storage (" + err +
                     "); this visit plays without saving");
      } else {
        tollvaneStorage.readable = true;
      }
      removeRunDependency("tollvane-storage");
    });
  });
  // The game's log: its errors and warnings as the console's own.
  Module.printErr = function (line) {
    if (line.indexOf("error: ") === 0) console.error(line);
    else if (line.indexOf("warning: ") === 0) console.warn(line);
    else console.log(line);
  };
  Module.print = function (line) { console.log(line); };
}

// One copy at a time; asks made meanwhile make one more copy once it is done.
Module.tollvaneFlushStorage = function () {
  if (!tollvaneInPage || !tollvaneStorage.readable) return;
  if (tollvaneStorage.running) {
    tollvaneStorage.again = true;
    return;
  }
  tollvaneStorage.running = true;
  FS.syncfs(false, function (err) {
    tollvaneStorage.running = false;
    tollvaneStorage.flushes++;
    if (err) console.error("Tollvane: the game could not be saved to this browser's storage (" + err + ")");
    if (tollvaneStorage.again) {
      tollvaneStorage.again = false;
      Module.tollvaneFlushStorage();
    }
  });
};
