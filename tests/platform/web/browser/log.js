// The test's printed lines, each marked as the browser test's among run-browser-test's output.
'use strict';

function log(text) {
  console.log(`browser-test: ${text}`);
}

module.exports = {log};
