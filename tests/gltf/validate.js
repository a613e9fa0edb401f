// Runs every .glb under a folder through the Khronos glTF validator and
// prints each error; exits 1 when any file has one.
const validator = require('gltf-validator');
const fs = require('fs');
const path = require('path');

function scenes(dir, out) {
  for (const name of fs.readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    if (fs.statSync(full).isDirectory()) scenes(full, out);
    else if (full.endsWith('.glb')) out.push(full);
  }
  return out;
}

(async () => {
  const files = scenes(process.argv[2], []);
  let failed = 0;
  for (const file of files) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
      uri: file,
      maxIssues: 20,
      externalResourceFunction: () => Promise.reject(new Error('scenes carry no external files')),
    });
    if (report.issues.numErrors > 0) {
      failed++;
      for (const m of report.issues.messages.filter((m) => m.severity === 0)) {
        console.log(`${file}: ${m.code} at ${m.pointer || '-'}: ${m.message}`);
      }
    }
  }
  console.log(`${files.length} scenes validated, ${failed} with errors`);
  process.exit(files.length > 0 && failed === 0 ? 0 : 1);
})();
