#pragma once
// Makes the front end's statics and singletons visible to the console.
void registerFrontendStatics();
