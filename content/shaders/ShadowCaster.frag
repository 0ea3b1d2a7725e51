#version 300 es
// Depth only, for the sun's shadow map: the renderer draws every shadow caster with it.
precision mediump float;
// @cull back

void main() {}
